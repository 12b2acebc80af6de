/* One thread: the locks of the unwinder do nothing. */
#include "gthr-single.h"
