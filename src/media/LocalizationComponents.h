#pragma once
// Registers the localization component types with the template registry.

void registerLocalizationComponents();
