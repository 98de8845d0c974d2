"""Shared pieces of the asset generators: the names the game and its data agree
on, and one way of writing generated files."""
