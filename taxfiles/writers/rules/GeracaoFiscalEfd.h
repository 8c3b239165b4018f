#pragma once
// The EFD ICMS/IPI file of a period, without windows, and its accounting-export form
// ("Exportar arquivos contábeis"): the run's preparation (flags, opening credits, the
// hand-kept registers' queries and their participants, the accumulators and tallies reset), the
// file written whole block by block (0, B, C, D, E, G, H, K, 1, 9), the credits to carry and the
// closing message. Block C of a normal file is written to EFDCONSOLIDA first (its 0460 lines
// must close block 0) and copied into the file after C001.
//
// The file and the caller's confirmation step (the carry-over, the out-of-period marks and the
// stock's ST credit kept together) are one step: the finished file takes its name, then the
// confirmation commits; a refused commit puts the earlier file back. A failure anywhere, a stop or
// a refused confirmation leaves no new file under that name and an earlier one as it was.
#include "BlocoEFiscalEfd.h"
#include "TabelasTrabalhoEfd.h"

#include <taxfiles/registers/rules/Participantes0150.h>

#include <platform/db/Decimal.h>

#include <functional>
#include <map>

namespace vk::efd {

using vk::sped::EscritorEfd;

// The balances a month's file carries to the next, for every assessment it writes: own ICMS,
// the shop's state's ICMS-ST and IPI (the first three parts of the carry text, as ever), each other
// state's ICMS-ST (E210) and each destination state's DIFAL and poverty fund (E310).
struct CreditoDifal {
    vk::Decimal difal, fcp;
    bool operator==(const CreditoDifal& o) const { return difal == o.difal && fcp == o.fcp; }
};
struct CreditosAnteriores {
    vk::Decimal icms, icmsSt, ipi;
    std::map<QString, vk::Decimal> stPorEstado;     // states other than the shop's
    std::map<QString, CreditoDifal> difalPorEstado; // by destination state
};

struct OpcoesFiscal {
    int versao = 13;                  // COD_VER, written with three digits
    QString pasta;                    // the output folder
    bool exportacaoContabil = false;  // the accountant's reduced file
    bool creditoIcmsSt = false;       // forced on in the accounting export
    CreditosAnteriores anteriores;    // carried from the month before (none in the export)
    PerguntaUnidade pergunta;         // a unit's name the installation lacks
    // Runs once the file has taken its name, with the credits to carry ("1523.4|0|0"); it keeps
    // what goes with the file and throws when that is refused (the earlier file is put back).
    std::function<void(const QString& creditoATransportar)> confirma;
};

// The file's name: the additional text (without what would make it a path), "Efd_Fiscal_Pva_"
// or, in the accounting export, "Exp_Ctb_", the CNPJ's digits and the period as
// DDMMAAAA_DDMMAAAA.
QString nomeArquivoFiscal(const ParametrosEscrita& p, bool exportacaoContabil);

// The preparation of every mode: separator, no PIS/COFINS account, the run kind, the flags, the
// accumulators and tallies reset, the opening credits, the hand-kept registers' participants and
// EFDCONSOLIDA emptied; committed.
void preparaFiscal(EscritorEfd& e, EstadoFiscal& estado, const OpcoesFiscal& o, LancamentosDoPeriodo& lancamentos);

// The file, written whole, confirmed and put in place under its name; answers its path.
QString escreveArquivoFiscal(EscritorEfd& e, EstadoFiscal& estado, const OpcoesFiscal& o, LancamentosDoPeriodo& lancamentos);

// The credits to carry: ICMS, "|", ICMS-ST, "|", IPI, each in its shortest form with a point;
// then, when any other state has a balance, "|" and the other states' ICMS-ST ("RJ=12.5;MG=3")
// and "|" and the destination states' DIFAL and fund ("PR=150/0;GO=0/5"), balances above 0 only.
QString creditoATransportar(const EstadoFiscal& estado);
// The opening credits of a carry text ("1523.4|0|0", or with the states' parts): digits and point
// only, an empty part 0; a state's entry that is not two letters is ignored.
CreditosAnteriores leCreditoATransportar(const QString& texto);

// "Arquivo gerado com sucesso... " with the path, the four tallies, the credits and, when above
// 0, the inventory total; amounts formatted by `dinheiro`.
QString mensagemFinalFiscal(const EscritorEfd& e, const EstadoFiscal& estado, const QString& caminho,
                            const std::function<QString(const vk::Decimal&)>& dinheiro);

inline constexpr const char* kAssuntoEmailFiscal = "Envio do arquivo do Sped ICMS/IPI";
inline constexpr const char* kAssuntoEmailExportacaoContabil = "Envio do arquivo do Sped ICMS/IPI ( Exportavel CTB )";

} // namespace vk::efd
