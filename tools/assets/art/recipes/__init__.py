"""Recipes, one module per group of screens; importing this package registers them all."""
from . import classic, combo, showcase, menus, rewards, social, toolkit  # noqa: F401
