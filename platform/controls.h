// Every control of the form layer, for a form that uses them all.
#pragma once

#include "platform/button.h"
#include "platform/control.h"
#include "platform/edit.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/memo.h"
#include "platform/progress_bar.h"
