#pragma once

#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/ModelTechniqueFwd.h"
