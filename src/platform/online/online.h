#pragma once
// What game code may use of the online services: dependency check, analytics, remote
// configuration and push messaging.
#include "online_services.h"
