#include "form/ui_main_form.h"
