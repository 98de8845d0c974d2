#pragma once
// The inspector caption lives with the framework; kept here for older includes.
#include "framework/VornFieldAttribute.h"
