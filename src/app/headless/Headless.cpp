#include "app/headless/Headless.h"
