#include "retrieval/RetrievalScreens.h"

#include "platform/Screen.h"

void registerRetrievalScreens() {}
