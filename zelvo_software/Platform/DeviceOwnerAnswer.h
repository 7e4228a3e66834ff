#pragma once

namespace nuvra {

// How a device-owner confirmation ended: the person cancelling the prompt is no refusal, and is told apart
// so that it reads as a cancel.
enum class DeviceOwnerAnswer {
    confirmed,
    refused,    // not the owner, no way to ask, a timeout or an error
    cancelled,  // the person dismissed the prompt
};

}  // namespace nuvra
