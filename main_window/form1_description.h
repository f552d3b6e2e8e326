// The window description of TForm1.
#pragma once

#include "main_window/form1.h"
#include "toolkit/form_description.h"

const tk::TFormDescription<TForm1>& Form1Description();
