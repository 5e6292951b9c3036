"""Sound synthesis: effects, voices, music loops and the Ogg writer fix-up."""
