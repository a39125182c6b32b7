/*
 * Hands its whole object to DontDestroyOnLoad on waking.
 */
#include "dontdestroy.h"

void Dontdestroy::Awake() { world().DontDestroyOnLoad(&gameObject()); }
