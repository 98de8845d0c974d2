#pragma once
// Adds the level picture's component types (SVGTest, MySvg, MySvgImporter) to the
// component registry. Safe to call more than once.

void registerShapeComponents();
