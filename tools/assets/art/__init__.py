"""The game's art: drawing primitives, the house style, sheet packing and the recipes."""
