#pragma once
// What the generation window decides before and around its gatherers, without widgets: the
// choices as typed and their refusals, the period of a month, the key of a month's carried
// credits, the layout versions of the settings (a missing one stored back before gathering),
// the company and accountant rows and the gatherers of an EFD-Contribuições run in their order.
#include "ColetaSped.h"

#include <taxfiles/writers/rules/GeracaoFiscalEfd.h>

#include <data/Contexto.h>

#include <QDate>
#include <QString>

namespace vk::sped {

class EscritorEfd;

struct EscolhasGeracao {
    bool porMes = true;  // month and year, else two dates
    int mes = 0, ano = 0;
    QDate dataIn, dataFim;
    bool retificadora = false;
    QString nroRecibo;
    bool multiEmpresa = false; // the company list shows
    int empresa = 0;           // chosen there
    bool todos = true, venda = false, compra = false, cupom = false, nfce = false;
    bool inventario = false, lmc = false, blocoK = false, inventarioSt = false, extemporaneo = false;
    bool inverteCst = false, rotSt = false;
    QString textoAdicional;
};

// The first and last day of a month (1 to 12); false for a month or year out of range.
bool periodoDoMes(int mes, int ano, QDate& inicio, QDate& fim);
// The period of the choices (a typed period keeps its dates); the refusal, empty when none.
QString periodoDasEscolhas(const EscolhasGeracao& e, QDate& inicio, QDate& fim);
// The settings key of the credits carried from the month before the period's start (start less 5
// days, "MMAAAA") or of the period's own month, followed by the CNPJ's digits.
QString chaveCreditoAnterior(const QDate& inicio, const QString& cnpj);
QString chaveCreditoDoMes(const QDate& inicio, const QString& cnpj);
// The opening credits of an EFD ICMS/IPI file: the carry stored under the previous month's key,
// each of the two boxes ("Valor credor de ICMS / ICMS-ST do mês anterior") winning when above 0.
vk::efd::CreditosAnteriores creditosAnteriores(const Contexto& ctx, const QDate& inicio, const QString& cnpj,
                                               const vk::Decimal& caixaIcms, const vk::Decimal& caixaIcmsSt);
// The step that puts an EFD ICMS/IPI file in place, as one operation over the main and the
// fiscal databases: the credits to carry under the month's key, the out-of-period notes marked
// and the stock's ST credit kept. A refused commit keeps none of them and throws (the file is
// then dropped by the driver).
void confirmaArquivoFiscal(const Contexto& ctx, EscritorEfd& escritor, const vk::efd::EstadoFiscal& estado, ColetaSped& coleta,
                           const QString& chave, const QString& credito);

// The EFD-Contribuições counterpart: the earlier periods' PIS/COFINS credits the previous month's
// file carried (the memo of the settings key "PC", "MMAA" and the CNPJ's digits), and the step that keeps the month's with
// its file, in one operation (a refused commit keeps nothing and throws).
CreditosPc creditosPcAnteriores(const Contexto& ctx, const QDate& inicio, const QString& cnpj);
void confirmaArquivoContribuicoes(const Contexto& ctx, const QDate& inicio, const QString& cnpj, const QString& creditos);

// The layout versions a file of the period starting on `inicio` declares: the Guias' version of
// that period, whatever the settings hold; the stored one only for a period the table does not
// reach. A missing or zero setting gets the period's version (13 / 5 before the tables), stored
// and committed.
struct VersoesLayout {
    int fiscal = 13, pc = 5;
};
VersoesLayout versoesLayout(const Contexto& ctx, const QDate& inicio);

// Company (0140) and accountant (0100) rows and the writer's parameters of the period.
void Dados_da_Empresa_Contador(const Contexto& ctx, EscritorEfd& escritor, const EscolhasGeracao& e, const QDate& inicio,
                               const QDate& fim, VariaveisExecucao& vars);

// Why an EFD-Contribuições run is refused for the company's regime (CRT of its NF-e settings):
// a Simples Nacional company (CRT 1 or 2) or an MEI (4) pays PIS/COFINS in its single monthly
// payment and files no EFD-Contribuições. Empty for a normal-regime company.
QString recusaContribuicoesPeloRegime(int crt);
// The documents an EFD-Contribuições run leaves out of its file and why, a line each (none when
// it gathers everything chosen): in the cumulative regime the purchases and the shop's own entry
// notes (no credit right, or the regime not given); purchases not ticked among the choices.
QStringList documentosForaDoArquivo(const EscolhasGeracao& e, int tipoDeSaida, const QString& incidencia);

// The gatherers of an EFD-Contribuições run: sales notes (only the exit notes in the cumulative
// regime, also purchases in the non-cumulative one), the consolidated coupon items and the NFC-e.
void coletaContribuicoes(ColetaSped& coleta, const EscolhasGeracao& e, int tipoDeSaida);
// The gatherers of the sectioned export: every sales note of situation "00" with its items
// coded, the purchases, the coupons and Z reductions, the NFC-e and, for the ICMS/IPI kind, the
// stock inventory and the fuel book. False when the coupon gatherer says the export must not go on.
bool coletaAlfasig(ColetaSped& coleta, const EscolhasGeracao& e, const VariaveisExecucao& vars, int mes, int ano);

// The stock gatherers where an EFD ICMS/IPI run (or the export with its data) places them.
// Stock inventory: February declares the inventory of December of the year before.
void regraInventario(ColetaSped& coleta, const EscolhasGeracao& e, int mes, int ano);
// ICMS-ST stock of the regime change: January 2020 (or the regime's end), then March 2019.
void regraInventarioSt(ColetaSped& coleta, const EscolhasGeracao& e, const VariaveisExecucao& vars, int mes, int ano);
// Block K positions of the month, when the setting s_p_c_chkGeraBlocoK is on.
void regraBlocoK(ColetaSped& coleta, const EscolhasGeracao& e, bool geraBlocoK, int mes, int ano);

// The gatherers of an EFD ICMS/IPI run in their order (GeraFiscal on): notes without their items
// registered, purchases, coupons and Z reductions, NFC-e, block K, the coupon items' products,
// the ICMS-ST stock, the stock inventory and, for a fuel station, the fuel book. `mes`/`ano` are
// those of the period's last day.
void coletaFiscal(ColetaSped& coleta, const EscolhasGeracao& e, VariaveisExecucao& vars, bool geraBlocoK, int mes, int ano);

} // namespace vk::sped
