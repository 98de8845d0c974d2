#pragma once
// Adds the component types of the configuration and saved-data services to the
// component registry.

void registerDataComponents();
