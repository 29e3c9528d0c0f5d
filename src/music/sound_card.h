// The probe for the sound card: the music plays on the card it finds.
#pragma once

namespace vorlane {

// Resets the DSP at base ports 210h-260h, ten tries a port, and sets
// sound_card_found to whether one answered.
void probe_sound_card();

} // namespace vorlane
