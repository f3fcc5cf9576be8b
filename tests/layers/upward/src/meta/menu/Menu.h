#pragma once
#include "toolbox/kit/Kit.h"
#include "state/Score.h"
