#pragma once

// One row of a test peer: a static writer that calls the controller's private state setter.
#define NUVRA_TEST_PEER_WRITER(Controller, Type, setter) \
    static void setter(Controller& controller, const Type& value) { controller.setter(value); }
