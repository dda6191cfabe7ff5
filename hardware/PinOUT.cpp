/*
 * Applies one GPIO operation to a set of pins and gathers the failures in a mask of the same
 * layout, which FailedPinText turns into a readable list. Pins must be exported before their
 * direction is set, and have a direction before they are given values.
 */
#include "PinOUT.h"

namespace kelvara {
namespace {

// Calls operation(pin, bit) for each pin of the mask and collects the bits for which it returned false.
template <class Operation>
OutputMask TryPins(OutputMask mask, Operation operation)
{
    OutputMask failed = 0;
    for (std::size_t i = 0; i < GPIO_Pins.size(); ++i) {
        const auto bit = static_cast<OutputMask>(1U << i);
        // A failure is noted and the loop goes on, so one bad pin does not keep the others from
        // being switched.
        if ((mask & bit) != 0 && !operation(GPIO_Pins[i], bit))
            failed |= bit;
    }
    return failed;
}

void AddPinError(int pin, std::string& list)
{
    list += (list.empty() ? "GPIO" : ", GPIO") + std::to_string(pin);
}

} // namespace

std::string FailedPinText(OutputMask failed)
{
    std::string list;
    for (std::size_t i = 0; i < GPIO_Pins.size(); ++i) {
        // A mask of 5 has bits 0 and 2 set and gives "GPIO4, GPIO27".
        if ((failed >> i & 1) != 0)
            AddPinError(GPIO_Pins[i], list);
    }
    return list;
}

OutputMask PinOUT::ExportPins()
{
    return TryPins(AllOutputs, [this](int pin, OutputMask) { return gpio_.GPIO_Export(pin); });
}

OutputMask PinOUT::SetPinsDirection()
{
    return TryPins(AllOutputs, [this](int pin, OutputMask) { return gpio_.GPIO_Direction(pin); });
}

OutputMask PinOUT::SetOutputs(OutputMask values, OutputMask mask)
{
    return TryPins(mask, [&](int pin, OutputMask bit) { return gpio_.GPIO_Value(pin, (values & bit) != 0); });
}

void PinOUT::UnexportPins()
{
    SetOutputs(0, AllOutputs);
    for (const int pin : GPIO_Pins)
        gpio_.GPIO_Unexport(pin);
}

} // namespace kelvara
