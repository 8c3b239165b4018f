#pragma once
// The gatherers of a SPED run: the stored documents of the period (sales and service notes,
// NFC-e, fiscal-printer coupon items, purchases) turned into the writer's staging record sets and
// the fiscal database's staging tables, with the participant, item, unit and nature codes
// entered into 0150/0200/0190/0400 on first use. Widget-free: the generation window hands it the
// run's choices and its writer; every step goes through the writer's progress (a stop throws
// vk::sped::ExecucaoCancelada). Amounts are exact decimals, rounded to 2 (ties to even) where a
// value is computed; dates, codes and series reach SQL as bound values.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <stdexcept>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace vk::db {
class Database;
class Transaction;
class Query;
}

namespace vk::efd {
struct RateioNota;
}

namespace vk::sped {

class EscritorEfd;

// A gathering that cannot go on (a source missing); the text is for the user and the run ends
// without files.
struct ColetaInterrompida : std::runtime_error {
    explicit ColetaInterrompida(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

// The run's choices and counters the gatherers read and move.
struct VariaveisExecucao {
    QDate inicio, fim;           // the period
    int Controle = 0;            // document counter of the run
    int CodFilial = 0;           // branch number of the declaring company (CNPJ digits 9 to 14)
    int empresa = 0;             // only this company's documents; 0 for every company
    QString UfEmpresa;           // the declaring company's state
    bool IncCodMer = false;      // item code = product code + CodMerInc
    qint64 CodMerInc = 0;
    bool IcmsStInicio = false;   // ICMS-ST stock regime started
    bool chkRotSt = false;       // "ROT - ST"
    bool chkInverteCST = false;  // purchases: CST 10/30/70/201/202/203 taken as 60
    bool LoteCompra_Sped = false;
    bool BC_PC_adcFrete = false; // freight, insurance and other expenses added to the PIS/COFINS base
    bool GeraFiscal = false;     // an EFD ICMS/IPI run (or the export with its data)
    bool RdzSimulada = false;    // reductions built from the coupons, numbered and stored back
    bool UsaTribProduto = false; // a coupon item's rate code is its product's, not its own
    bool PostoComb = false;      // the shop is a fuel station
    bool IcmsStMarco = false, IcmsStJunho = false, IcmsFimSt = false;
};

class ColetaSped {
public:
    ColetaSped(const Contexto& ctx, EscritorEfd& escritor, VariaveisExecucao& vars);
    ~ColetaSped();
    ColetaSped(const ColetaSped&) = delete;
    ColetaSped& operator=(const ColetaSped&) = delete;

    // ---- Codes ----
    // The participant code of a customer ("C"), supplier ("F") or carrier ("T": name, address,
    // city, UF, CNPJ or CPF, state registration in `transportador`); "0" for a customer or
    // supplier not in the register. Sets TipoPessoa.
    QString Gera_Codigo_Participante(int codigo, const QString& tipo, const QStringList& transportador = {});
    // The item code and unit joined by "^"; sets ProcessaST. The three flags are "T"/"F": sold in
    // a coupon, bought on a supplier's note, sold on an own NF-e or NFC-e.
    QString Gera_Codigo_Item_Merca(int codMer, bool verificaNcm, const vk::Decimal& aliquota, const QString& vdCF,
                                   const QString& cmNfeT, const QString& vdNfeP, bool registra);
    int Busca_Tipo_de_Item(int departamento);
    // The nature code; `descricao` empty takes the nature's own name.
    QString Gera_Codigo_Natureza(int codNat, const QString& descricao, bool registra, const QString& cmNfeT);
    // A column ("Status_nfe", "chave_nfe" or "resultado", the authority's answer) of the electronic
    // document's state row; empty when none.
    QString BuscaChaveNfe(int numero, int serie, const QString& coluna, int modelo, int filial);
    // The product's sale price, or 1.4 times the unit cost when it has none.
    vk::Decimal BuscaValordeVenda(const vk::Decimal& custo, int codMer);

    // ---- Gatherers ----
    // The own notes of the period (note < 1; mode "VENDAS" leaves the own entry notes out) or the
    // one note of that series and number, staged with the situation "00" or "01". `registra`
    // also enters the C170 items' codes and the natures into the register sets.
    void Dados_de_Nota_Fiscal_Formulario_NFE_Servico(const QString& modo, const QString& situacao, int serie, int nota,
                                                      bool registra);
    void Dados_de_NFCE(bool registra);
    // The month's cancelled NFC-e (EFD ICMS/IPI only), as C100 rows of COD_SIT 02.
    void nfceCanceladas();
    // A cancelled document of the shop's own staged as C100 of situation 02 (or the situation
    // given: 05 a voided number, without a key): its identity only.
    void documentoCancelado(bool saida, const QString& modelo, int serie, const QString& chave, int numero, const QDate& data,
                            const QString& codSit = QStringLiteral("02"));
    // The period's voided numbers of a model (55, 65) of the emitter's table (EFD ICMS/IPI only).
    void numerosInutilizados(int modelo);
    // The period's documents of a model and state in the emitter's table, staged with the state's
    // situation and their identity only.
    void documentosSemValores(int modelo, int status);
    // The pending out-of-period NF-e (XML_ESTEMPORANEO, status 0), each staged with situation
    // "01"; the keys of those found are kept in chavesExtemporaneas.
    void Dados_NFE_Extemparneo();
    // Marks the kept keys staged (status 1) in the fiscal database's working transaction, left
    // for the step that puts the file in place to commit with it.
    void marcaExtemporaneos();
    QStringList chavesExtemporaneas;
    void Dados_de_Cupom_Fiscal_Consolidado();
    void Dados_de_Nota_Fiscal_Compra();

    // ---- Fiscal-printer coupons and Z reductions (EFD ICMS/IPI) ----
    // Stages every printer of EFD_PC_ECF: equipment, one reduction per printer and day (the
    // recorded one, or one built from the coupons with RdzSimulada), its partial totals, the
    // day's products, the coupons and their items. False when a recorded reduction is missing
    // for a printer and day (that printer's later coupons are left out).
    bool Dados_de_Cupom_Fiscal_EFD_Express();
    // One partial total of a reduction, its value rounded to 2.
    void ADDTotal_RDZ(const QString& chave, int codProg, int nrTot, const QString& codTotPar, const QString& descrTot,
                      const vk::Decimal& valor);
    // Scales the day's items of a rate code so they add up to the reduction's total of it.
    void AjustaDiferenca_RDZ_na_data(const QString& chave, int codAliq, bool difere, const vk::Decimal& valor);
    // The bases and taxes of the current coupon item (in edit) from its value.
    void RecalculaItemCupom();
    // Every product of the staged coupon items entered once into 0200.
    void Grava_dados_dos_itens_de_cupom();

    // ---- Stock (EFD ICMS/IPI blocks H and K) ----
    // The stock inventory of the month as the inventory book recorded it, with its reason (the
    // marker row -year); the ICMS detail when the reason asks for it or InventarioH020 is on.
    void Dados_Inventario_Efd_Express(int mes, int ano);
    // The ICMS-ST stock of the regime change (rows 3/1019 or 1/1020 by the run's settings; both
    // when none is on) with its credit; the month and year select nothing.
    void Dados_Inventario_ST(int mes, int ano);
    // The month's block K stock positions (year of two digits) of goods, materials and products.
    void Dados_Bloco_K(int mes, int ano2);

    // ---- Fuel station (EFD ICMS/IPI registers 1300 to 1370) ----
    // The pumps, nozzles and seals of the book's fuels and the fuel book's days of the period
    // (tank and nozzle movements). The outside fuel-station program's tables are read, never
    // written, through the Paradox alias "AplicativoBombas"; a missing alias or table throws
    // ColetaInterrompida.
    void Dados_Posto_Comb_Efd_Express();
    // Tank slot "1" to "4" and nozzle slot "1" to "6" of the current book day.
    void LancaDadosTanque(const QString& slot);
    void LancaDadosBomba(const QString& slot);

    // What the user must be told (title "Mensagem", button "Fechar"); the run goes on.
    std::function<void(const QString&)> mensagem;
    // The step the run is on ("Cupom Fiscal", "Inventario"...), for the window's label.
    std::function<void(const QString&)> etapa;

    QString TipoPessoa;
    int ProcessaST = 1;
    int NotaEncontrada = 0;

private:
    struct Produto;
    const Produto* leProduto(int codMer); // read once a run; nullptr for a code not in the table
    bool leProdutoDoBanco(int codMer, Produto& p);
    QString codigoItem(int codMer) const;
    int natRecDoItem(const QString& codItem, bool registra);
    // A new C170 row with the item's code, unit and revenue nature and its note's links.
    void abreItem(const QString& codUn, bool registra, int numDoc, const QString& ser);
    struct SomasNota {
        vk::Decimal pis, cofins, baseIss, iss, baseRet, ret, fcp;
        vk::Decimal difal, fcpDestino; // the destination state's ICMS and poverty fund (EC 87/2015)
    };
    void itemNota(vk::db::Query& nota, vk::db::Query& item, const QString& ser, bool registra, vk::efd::RateioNota& rateio,
                  SomasNota& somas, const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins);
    void marcadores(vk::db::Query& nota, vk::db::Query& item);
    class LinhasPorDocumento;
    void servico(vk::db::Query& nota, bool registra, const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins,
                 LinhasPorDocumento& itens, LinhasPorDocumento& observacoes);
    void parcelas(int nroVen, int codCli, int nroNota, const QString& ser);
    void observacao(vk::db::Query& obs, int nroNota);
    int naturezaDoItem(int codCfopItem, int codNatNota, QString& tipoPc);
    vk::Decimal configValor(const char* chave);
    QString configTexto(const char* chave);
    // A select of the main database, opened; `umSentido` keeps only its current row (a walk over
    // the period's rows from the first to the last).
    std::unique_ptr<vk::db::Query> principal(const QString& sql, const QVariantMap& params = {}, bool umSentido = false);
    // The rows of `select` (a WHERE already begun) whose date column is in the period, of the
    // chosen company when there is one, in that order.
    std::unique_ptr<vk::db::Query> doPeriodo(const QString& select, const QString& campoData, const QString& ordem);
    // The same conditions without the order: the text and its bound values.
    struct Selecao {
        QString sql;
        QVariantMap params;
    };
    Selecao periodo(const QString& select, const QString& campoData) const;
    void passo();
    void avisa(const QString& texto);
    void etapaTexto(const QString& texto);
    // ---- Coupon staging ----
    struct LinhaCupom;
    struct DiaCupom;
    void fechaCupom(DiaCupom& dia);
    bool fechaDiaGravado(DiaCupom& dia, const QString& serie);
    void fechaDiaSimulado(DiaCupom& dia);
    void numeraReducoesSimuladas(int caixa, const QString& serie);
    // The recorded reductions of a desk (its printer by serial number) with a further condition.
    std::unique_ptr<vk::db::Query> reducoesGravadas(int caixa, const QString& condicao, const QVariantMap& params);
    DiaCupom* m_diaAtual = nullptr;
    // ---- Fuel book ----
    QList<QVariantMap> m_bombaBico; // "BombaBico.DB"
    QVariantMap m_livroDia;         // the current LIVROLMC row, columns in upper case
    vk::Decimal volumeLivro(const QString& coluna) const;
    // The inventory rows of a year and month with the product's department, in product order.
    std::unique_ptr<vk::db::Query> linhasInventario(int ano, int mes);
    vk::Decimal aliquotaDoCodigo(int codProg);
    QString tipoDoDepartamento(int departamento);
    std::map<int, vk::Decimal> m_aliquotas; // ALIQUOTAS by rate code, read once a run
    bool m_aliquotasLidas = false;
    // Products and customers read once a code in the run (none when missing): the gatherer asks
    // for the same ones on every item and note.
    std::map<int, std::unique_ptr<Produto>> m_produtos;
    // Natures of operation and the departments' item types: the whole (small) tables read once a
    // run, on first use.
    struct Natureza {
        QString nome, cfop, tipoPc;
    };
    const Natureza* leNatureza(int codNat);
    std::map<int, Natureza> m_naturezas;
    bool m_naturezasLidas = false;
    const QString* tipoItemDoDepartamento(int departamento); // TIPO_ITEM as stored; null when none
    std::map<int, QString> m_departamentos;
    bool m_departamentosLidos = false;
    // The electronic documents' state rows (DANFENFE) of a model and a range of numbers, read in
    // one select when a gatherer knows the numbers of its period; BuscaChaveNfe reads a number
    // outside them on its own, and keeps it too.
    struct EstadoDocumento {
        int filial = 0;
        QString status, chave, resultado;
    };
    void leEstados(int modelo, int de, int ate);
    std::map<std::tuple<int, int, QString>, std::vector<EstadoDocumento>> m_estados; // model, number, series
    struct FaixaLida {
        int modelo, de, ate;
    };
    std::vector<FaixaLida> m_faixasLidas;
    // An NF-e's series as the numbering reads it (direction, company, stored series), once a run.
    std::map<std::tuple<QString, int, int>, int> m_seriesNfe;
    // The vehicle and lot markers (INFO_ADC_ITEM) of the notes being gathered, by note, integrator,
    // product and item control: ADC_ITEM2 and ADC_ITEM10 in the table's order.
    std::map<std::array<int, 4>, std::vector<std::pair<QString, QString>>> m_marcadores;
    struct Cliente;
    std::map<int, std::unique_ptr<Cliente>> m_clientes;
    const Cliente* leCliente(int codigo);

    Contexto m_ctx;
    EscritorEfd& m_escritor;
    VariaveisExecucao& m_vars;
    int m_natRecProduto = 0; // the revenue nature of the product last coded
};




} // namespace vk::sped
