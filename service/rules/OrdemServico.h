#pragma once
// The service order as stored: one header in ORDEM_SERVICO, its product lines in ITENS_ORDEM,
// its service and extra lines in SERVICO_ORDEM. The entry screen fills an `Ordem` and hands it
// to `GravaOrdem`, which writes all of it in one operation: header, lines rewritten, stock moved
// by the stock marker rule with its log and composite production, a customer vehicle not yet on
// file, the audit rows and the edit lock dropped. Nothing here shows a window.
//
// Stock rule: an order above status 1 has its products out of stock. Every save writes the stock
// marker (COD_MEC3 = -1, VLR_MEC3 = -2); an order loaded without it counts as having nothing out,
// so its next save takes its lines out in full.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct Contexto;
class Operacao;
class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::os {

// The two models of the entry screen (setting EdtModeloOS).
inline const QString kMecanica = QStringLiteral("MECANICA");
inline const QString kAssistencia = QStringLiteral("ASSISTENCIA");

// STATUS_ORD.
enum Status { Orcamento = 1, EmServico = 2, Pronta = 3, Faturada = 4, GarantiaAndamento = 5, GarantiaPronta = 6 };
QString textoStatus(int status); // "1 - Orçamento" ... "6 - Garantia pronta"

// The stock marker every save writes.
inline constexpr int kMarcaMec3 = -1;
inline constexpr int kMarcaVlr3 = -2;

inline const QString kClienteNaoInformado = QString::fromUtf8("Cliente não informado");
inline const QString kDataNaoInformada = QString::fromUtf8("Data da ordem não informada");
inline const QString kSalvarFaturada = QString::fromUtf8("O status \"4 - Faturada\" é dado pelo faturamento: fature a ordem de serviço.");
inline const QString kOrdemFaturadaNaoGrava =
    QString::fromUtf8("Esta ordem de serviço está faturada e não pode ser alterada: estorne o faturamento antes.");
inline const QString kEstoqueSai = QStringLiteral("OS.Inclui.Item ");
inline const QString kEstoqueVolta = QStringLiteral("OS.Devolve.Item ");

struct LinhaProduto {
    int codMer = 0;
    vk::Decimal quantidade;
    vk::Decimal unitario;
    vk::Decimal subTotal; // R2(quantidade x unitario), set by ajustaSubTotal
    QDate dataLan;
    int codMec = 0;
    vk::Decimal comMec;
    QString complemento;
};

struct LinhaServico {
    QString descricao;
    vk::Decimal subTotal;
    QDate dataLan;
    int codMec = 0;
    vk::Decimal comMec;
    int codMerVorlen = 0; // the product that stands for the service, 0 when typed
};

struct LinhaDiversos {
    QString descricao;
    QString unidade;
    vk::Decimal quantidade;
    vk::Decimal unitario;
    vk::Decimal subTotal;
    QDate dataLan;
};

// The header as the entry screen holds it. Which screen field fills a column depends on the
// model (workshop: vehicle, plate, fuel in MARCA, colour in NRO_SERIE, engine in QUEM_LEVOU;
// assistance: the customer product); the columns are the same.
struct Cabecalho {
    int codCli = 0;
    QString nomeCliente;      // as shown; the stored NOM_CLI is read from the register
    int codVeiculo = 0;       // workshop: the chosen vehicle (0 none); assistance: the customer product
    QString nomVei;           // vehicle description / product name
    QString placa;
    int km = 0;
    int kmSaida = 0;
    QString modelo;           // vehicle model / product model
    QString marca;            // fuel / brand
    QString nroSerie;         // colour / serial number
    QString motor;            // QUEM_LEVOU (workshop)
    QString obs;
    QString chassi, condPagto, garantia, ano; // the four lines of ACESS_ORD
    QString descricao;        // DES_ORD
    QString servicos;         // DES_SER
    QString laudo;            // LAUDO_ORD
    QDate dataEntrada;
    QString horaAbertura;
    QDate dataPrevisao, dataValidade, dataFechamento;
    QString frota, ficha;
    int nroNota = 0;
    QString statusAnalise;
    int mec1 = 0, mec2 = 0, mec4 = 0, mec5 = 0;
    vk::Decimal vlrMec1, vlrMec2, vlrMec4, vlrMec5;
    int quemRec = 0, quemFez = 0, quemCon = 0;
    QString quemRetirou;      // assistance with company vehicles
    int kmRodado = 0;
    int codVeiculoEmpresa = 0;
    vk::Decimal descAcre;     // discount (negative) or addition (positive)
};

struct Totais {
    vk::Decimal produtos, servicos, diversos, ordem;
};

struct Ordem {
    int codOrdem = 0;
    bool nova = true;             // ModoOrdem "Append"; false for a loaded order ("Edit")
    QString modelo = kMecanica;   // ModeloOS
    int statusCarregado = 0;      // STATUS_ORD as loaded, 0 for a new order
    int statusGravar = Orcamento;
    vk::Decimal mec3Carregado, vlr3Carregado; // COD_MEC3 / VLR_MEC3 as loaded
    QString arquivoFoto;          // the picture chosen or stored; empty for none
    QString pastaPrograma;        // where "Fotos/OS/" lies
    Cabecalho cab;
    QList<LinhaProduto> produtos;
    QList<LinhaServico> servicos;
    QList<LinhaDiversos> diversos;
};

// Every product line with a product code gets its total R2(quantity x unit price).
void ajustaSubTotal(Ordem& ordem);
// The sums: products (lines with a product code), services, extras, and the order total with
// the discount or addition.
Totais somaOrdem(const Ordem& ordem);
// The required fields: customer and entry date, and odometer readings an odometer can show;
// an empty text when the order may be written.
QString podeGravar(const Ordem& ordem);
// The most an odometer shows (seven digits, as on trucks): a larger reading is a typing slip.
inline constexpr qint64 kKmMaximo = 9999999;
// Why a reading of the field `campo` cannot be right; empty when it can.
QString kmImplausivel(const QString& campo, qint64 km);

// The signed stock change of one product (3 decimals): negative leaves stock, positive comes
// back; `jaFora` is what the stored order had out (0 without the marker), `naOrdem` what it has
// now. A quotation on both sides moves nothing.
vk::Decimal variacaoEstoque(int statusCarregado, int statusGravar, const vk::Decimal& jaFora, const vk::Decimal& naOrdem);

// The file a picture is kept under: "<pasta>/Fotos/OS/OS<n>.<extension of the picture>".
QString arquivoFotoDaOrdem(const QString& pastaPrograma, int ordem, const QString& imagem);

// Settings the save reads.
struct AjustesOrdem {
    bool vlrUnitZero = false;      // chkVlrUnit_0_OS
    bool veiculoEmpresa = false;   // chkVerVeiculoEmp
    static AjustesOrdem doContexto(const Contexto& ctx);
};

// What a save answers: stored, or why not. `codVeiculo` is the vehicle the save registered.
struct OrdemGravada : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    int codVeiculoNovo = 0;
    QString foto; // the stored FOTO
};

// The save, one operation over the main database (and a caller's, when one is open): the
// order's header and lines as held in `ordem`, stock by the marker rule, the vehicle, the audit
// and the lock dropped. The photo is copied after the commit held.
OrdemGravada GravaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem);
OrdemGravada GravaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem, const AjustesOrdem& ajustes);

// The parts of the save, for a caller writing inside its own operation (the billing).
// `extras` are columns the caller writes with the header (they win over the screen's); with the
// stored row `gravado` (read under its lock) a stored order's UPDATE sets only the columns whose
// value differs from it. The lines are rewritten only when they differ from the stored ones.
void GravaOrdemServico(Operacao& op, TfrmFuncoesAplicativo& funcoes, Ordem& ordem, const AjustesOrdem& ajustes,
                       const Totais& totais, OrdemGravada& r, const QVariantMap& extras = {}, const QVariantMap* gravado = nullptr);
void GravaItens(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Ordem& ordem);
void GravaDiversos_Servicos(Operacao& op, const Ordem& ordem, const AjustesOrdem& ajustes);
// A value as written against the value stored: null and an empty text are the same, numbers by
// value, dates by day, texts exactly.
bool mesmoValor(const QVariant& novo, const QVariant& gravado);

// Reads a stored order back as the entry screen holds it (status, marker, header, lines).
bool CarregaOrdem(TdtmAplicativo& m, int codOrdem, Ordem& ordem);

// ---- numbers ----
// A free order number: with `soGerador` (chkOsNaoReporNro) the next value of
// GERA_CODIGO_ORDEM_SERVICO; otherwise the lowest parked number, taken and committed at once
// in a short transaction of its own, else the generator. A number a stored order uses is
// skipped.
int BuscaNumeroOs(TdtmAplicativo& m, bool soGerador);
// Gives a drawn number back (a new order never saved) through the one give-back of document
// numbers, in a short transaction of its own committed at once, as the draw is; nothing with
// `soGerador` or when it is back already. Throws DbError.
void ReporNumeroOs(TdtmAplicativo& m, int numero, bool soGerador);
// "BUSCAR" / "REPOR" as the screen calls them (the setting read from the context).
int Load_Numero_OS(const Contexto& ctx, const QString& modo, int numero);

} // namespace vk::os
