#include "RunPicturesFactory.h"
namespace quorvane { TPicturesFactory MakeRunPicturesFactory(int&, char**) { return {}; } }
