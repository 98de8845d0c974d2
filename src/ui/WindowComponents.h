#pragma once
// Registers the window framework's components with the template registry.

namespace Vorn {
void registerWindowComponents();
}
