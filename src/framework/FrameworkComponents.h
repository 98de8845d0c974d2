#pragma once
// Adds the framework's component types to the component registry.

void registerFrameworkComponents();
