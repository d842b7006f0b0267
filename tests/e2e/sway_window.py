#!/usr/bin/env python3
"""Reads sway's window tree (swaymsg -t get_tree) from standard input and prints, for each
window titled as the argument says, the width and height of its client area as sway shows it
and its outer height, the frame sway draws around it included."""
import json
import sys


def walk(node, title):
    if node.get("name") == title:
        geometry = node["geometry"]
        outer = node["rect"]["height"] + node["deco_rect"]["height"]
        print(geometry["width"], geometry["height"], outer)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, title)


walk(json.load(sys.stdin), sys.argv[1])
