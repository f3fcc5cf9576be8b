#pragma once
// The operation base lives in the toolbox; the start-up sequences use it under this name.

#include "toolbox/operations/BaseOperationBehaviour.h"

namespace startup {

using BaseOperationBehaviour = Norra::Toolbox::BaseOperationBehaviour;

}  // namespace startup
