#pragma once
// The EFD-Contribuições file of a period, without windows: the run's preparation (flags, file
// name, the hand-kept registers' queries and their participants, the tallies), then the file
// written whole block by block (0, A, C, D, F, M, P, 1, 9) and the closing message. Any failure
// of a writer throws: the file being written is dropped and an earlier file of that name stays
// as it was; a stop (vk::efd::GeracaoCancelada) likewise.
#include "EscritorEfd.h"
#include "TabelasTrabalhoEfd.h"

#include <taxfiles/registers/rules/Participantes0150.h>

#include <platform/db/Decimal.h>

#include <functional>

namespace vk::efd {

using vk::sped::EscritorEfd;

// The document writers of blocks A, C, D, F and 1 the file calls between each block's opening
// and closing lines. One left empty writes its block as a block without data.
struct EscritoresDocumentos {
    std::function<void(EscritorEfd&)> blocoA;                                // A010 and its documents
    std::function<bool(EscritorEfd&, vk::db::Query* c500)> blocoCTemLinhas;  // whether C001 says "0"
    std::function<void(EscritorEfd&, vk::db::Query* c500)> blocoC;           // C010 and its documents, C500
    std::function<void(EscritorEfd&, LancamentosDoPeriodo&)> blocoD;         // D010, D100, D500
    std::function<void(EscritorEfd&, vk::db::Query& f120)> f120;             // F010 and F120
    std::function<void(EscritorEfd&)> f550;                                  // F550 (consolidated cumulative regime)
    std::function<void(EscritorEfd&)> bloco1900;                             // 1900 (consolidated cumulative regime)
};
// The writers of this program.
EscritoresDocumentos escritoresDocumentos();

struct OpcoesContribuicoes {
    int versao = 6;            // COD_VER, written with three digits
    QString pasta;             // the output folder
    bool creditoIcmsSt = false;
    bool gera0145 = false;     // 0145 and block P
    PerguntaUnidade pergunta;  // a unit's name the installation lacks
    EscritoresDocumentos escritores = escritoresDocumentos();
    CreditosPc anteriores;     // the earlier periods' PIS/COFINS credits the month before carried
    // When set, runs once the file has taken its name, with the credits to carry
    // (creditosPcATransportar); it keeps them and throws when that is refused (the earlier file
    // is put back).
    std::function<void(const QString& creditosATransportar)> confirma;
};

// The output folder of the settings (a Windows path stands for its folder here); without one,
// the data folder. Made when missing.
QString pastaSaida(const QString& configurada);

// The run's additional text as the start of a file name (without what would make it a path).
QString prefixoArquivo(const ParametrosEscrita& p);
// A SPED file's name: the additional text, the kind ("Efd_PC_Pva_", "Efd_Fiscal_Pva_"...), the
// CNPJ's digits and the period as DDMMAAAA_DDMMAAAA.
QString nomeArquivoEfd(const ParametrosEscrita& p, const QString& tipo);
QString nomeArquivoContribuicoes(const ParametrosEscrita& p);

// The preparation of both modes: the run's flags and separator, the hand-kept registers' queries
// of the period with their participants in 0150, the run kind and the tallies reset.
void preparaContribuicoes(EscritorEfd& e, const OpcoesContribuicoes& o, LancamentosDoPeriodo& lancamentos);

// Marks the run as EFD-Contribuições (or EFD ICMS/IPI) and resets the closing message's tallies.
void marcaExecucao(EscritorEfd& e, bool contribuicoes);

// The file, written whole and put in place under its name; answers its path.
QString escreveArquivoContribuicoes(EscritorEfd& e, const OpcoesContribuicoes& o, LancamentosDoPeriodo& lancamentos);

// "Arquivo gerado com sucesso... " with the path and the four tallies, each amount formatted by
// `dinheiro` (the user's separators, "1.234,56").
QString mensagemFinalContribuicoes(const EstadoEscrita& s, const QString& caminho,
                                   const std::function<QString(const vk::Decimal&)>& dinheiro);

inline constexpr const char* kAssuntoEmailContribuicoes = "Envio do arquivo do Sped Contribuições";

} // namespace vk::efd
