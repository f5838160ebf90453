#pragma once

#include "copy/CopyNames.h"

namespace kalvendo {

// This process, as its temporary and backup files name it: the computer's full host name, the
// process id and the time the process started.
const CopyMaker& ThisProcess();

}  // namespace kalvendo
