#pragma once
// Registers the configurable widgets (buttons, event receivers, fades, the
// safe-area fitter) with the template registry, and the widget properties
// their animations drive.

void registerWidgetComponents();
