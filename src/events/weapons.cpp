#include "app/main_form.h"

namespace krantovar {

void TMainForm::FireBullet() {}

}  // namespace krantovar
