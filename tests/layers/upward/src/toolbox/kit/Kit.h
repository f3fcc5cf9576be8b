#pragma once
#include <string>
#include "platform/engine/Log.h"
#include "toolbox/kit/Other.h"
#include "meta/menu/Menu.h"
