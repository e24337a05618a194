#pragma once

#include "host/qt/qt_text_renderer.h"
#include "rect.h"
