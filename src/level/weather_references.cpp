/*
 * Publishes this component through the static handle when it wakes.
 */
#include "weather_references.h"

void Weather_References::Awake() { wetherReference = Self<Weather_References>(); }
