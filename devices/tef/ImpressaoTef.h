#pragma once
// Printing of TEF receipts through the printer front end, with the operator's retries: the
// printer keyboard is locked while a receipt prints and unlocked whenever the operator is
// asked something, so that paper can be changed. A receipt that failed half-way is printed
// again from its first line after the operator's Yes.
#include <QString>

class TLibFiscal;

namespace vk::tef {

class ImpressaoTef {
public:
    explicit ImpressaoTef(TLibFiscal& lib) : m_lib(lib) {}

    // Waits for the printer to answer and have paper, asking the operator each time it does
    // not: 0 ready at the first look, 1 ready after the operator's Yes, 2 the operator gave up.
    int Testa_Fim_De_Papel_E_Ativa();

    // Prints the text `copias` times (eight blank lines and a pause of two seconds between
    // copies): as a card-linked receipt of the fiscal coupon when `vinculado` (opened with the
    // payment form, amount and document), else as a management report. `discado` is the
    // dial-up manager's rule: a printer that needed the operator's Yes in the middle of a
    // card-linked receipt gets the whole text again as a management report. 0 printed, 1 not.
    int Somente_Imprime_Transacao_CRT(const QString& texto, int copias, bool vinculado = false, bool discado = false,
                                      const QString& forma = {}, const QString& valor = {}, const QString& documento = {});

private:
    bool tentaDeNovo(const char* pergunta);
    void trava(bool sim);
    int fecha(bool vinculado);
    TLibFiscal& m_lib;
};

inline const char* const kMsgImpressoraNaoResponde = "Impressora não responde. Tente imprimir novamente ?";
inline const char* const kMsgFimDoPapel = "Fim do papel. Tente imprimir novamente ?";

} // namespace vk::tef
