// Placeholder until the HID unit lands.
