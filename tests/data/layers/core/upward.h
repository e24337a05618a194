#pragma once

#include "workspace/workspace.h"
#include <QImage>
#include "../window/form1.h"
