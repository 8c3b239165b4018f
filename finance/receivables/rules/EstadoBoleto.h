#pragma once
// The states of a slip's TIT_EXPORTADO that the receivables and the remittance share: "F" the
// slip's entry not yet sent (a closed remittance's slips are registered at the bank; Sicredi's
// read "T" once sent); "B" a registered slip whose instalment was taken away without being
// received (a renegotiation, a deletion), its write-off to go in the next remittance; "X" that
// write-off sent.
namespace vk::boletos {
inline constexpr const char* kBaixaAEnviar = "B";
inline constexpr const char* kBaixaEnviada = "X";
} // namespace vk::boletos
