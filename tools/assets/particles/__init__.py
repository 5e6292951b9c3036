"""Particle emitters and their textures."""
