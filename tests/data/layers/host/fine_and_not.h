#pragma once

#include "host/qt/qt_png_output.h"
#include "rect.h"
