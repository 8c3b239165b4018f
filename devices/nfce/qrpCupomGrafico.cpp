/*
 * Builds the graphic sales coupon as report documents and sends them to a PDF file, a preview or
 * the printer. ImprimeCupomGrafico asks montaCupom for the documents; that method reads the sale,
 * prepares the text blocks and calls desenha once for the coupon and, when the setting asks for
 * it, again for the expedition copy. The prepared texts, the title, the page height and the
 * contract are members shared by these steps, so they must be set before desenha runs. Settings of
 * the workstation choose much of the layout, and the customer and instalment data come from a
 * second database that may be absent.
 */
#include "devices/nfce/qrpCupomGrafico.h"

#include "devices/nfce/FolhaLayout.h"

#include <devices/drivers/TextoCupom.h>
#include <devices/frontend/LibFiscal.h>

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPrinter>
#include <QRegularExpression>

using namespace vk::dispositivos;
using vk::report::Align;
using layout::Folha;

namespace {

const QString kTituloDesenho = QStringLiteral("P  E D I D O");
const QString kDeclaracao =
    QStringLiteral("Declaro que recebi e pagarei as mercadorias referentes a este pedido.  Ass:___________________________");
using layout::kEsquerda;
// Right edge in millimetres of the last column on a page 210 wide; amounts are right-aligned to
// it.
constexpr double kDireita = 202;
// Height of one item row in millimetres. The page break test and the row step both use it, so they
// stay in agreement.
constexpr double kLinhaItem = 3.5;

QString v2(const vk::Decimal& v) { return textoValor(v, 2); }

// Gives the first row of a query as a map, ignoring further rows. No row gives an empty map, which
// callers test to tell a missing record from one with blank columns. Keys are turned to upper
// case, so look-ups must use upper case too, even for columns the SQL writes in lower case.
QVariantMap primeiraLinha(vk::db::Database& db, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(db, sql, params);
    q.Open();
    QVariantMap linha;
    if (!q.Eof())
        for (int i = 0; i < q.FieldCount(); ++i) linha.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
    return linha;
}

vk::Decimal dec(const QVariantMap& m, const char* campo)
{
    return layout::decimal(m, QString::fromLatin1(campo));
}

} // namespace

// One sale as read from the databases. carregaVenda fills it except for paginaA4, which montaCupom
// sets afterwards; the drawing steps take it as const.
struct TqrpCupomGrafico::Venda {
    QVariantMap cab;
    std::vector<QVariantMap> itens;
    // Counted on ITENSCUPOM alone, while `itens` comes from a join with MERCADORIAS, so the two
    // can differ when an item has no product record. This count decides the page height and is the
    // one printed.
    int itensContados = 0;
    // The first three stay empty unless the customer look-up finds a record. nomeCliente starts as
    // the name stored in the sale, and is used in the contract text.
    QString fantasia, bairro, fones, nomeCliente;
    QString mensagem1, mensagem2;
    bool aPrazo = false;
    bool mostraCliente = false;
    // Forces a 297 mm sheet and moves the footer from the bottom of each page to the end of the
    // items.
    bool paginaA4 = false;
};

TqrpCupomGrafico::TqrpCupomGrafico(const Contexto& contexto) : m_ctx(contexto) {}

// The receivables database, connected at the start of the program; without it the coupon
// shows no customer look-up and no instalments.
bool TqrpCupomGrafico::recebiveis() const
{
    // The pointer is tested before the connection, so a program without the receivables module
    // gets false here. Both users of modReceber() in this code ask this first.
    return m_ctx.receber && m_ctx.receber->mainDb.connected();
}

// Reads header, items, count and messages of the sale, then the customer. A sale that does not
// exist leaves `cab` empty, which montaCupom checks. A clienteBalcao of zero or less skips the
// customer look-up.
void TqrpCupomGrafico::carregaVenda(Venda& v, int numero, int caixa, const QDate& data, int clienteBalcao)
{
    vk::db::Database& db = m_ctx.modAplicativo().mainDb;
    // The same three values identify the sale in the header, item and count queries, so all of
    // them speak of the same coupon.
    const QVariantMap chave{{QStringLiteral("n"), numero}, {QStringLiteral("cx"), caixa}, {QStringLiteral("d"), data}};
    v.cab = primeiraLinha(db,
                          QStringLiteral("SELECT c.vlr_pro, c.vlr_Frete, C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, C.COD_CLI, C.NOM_CLI, "
                                         "C.COD_VEN, C.FORMA_PAG, C.FORMA_PAG2, c.vlr_pag2, c.vlr_pag, C.OPERADOR, C.END_CLI, "
                                         "C.CPF_CLI, C.CID_CLI, C.VLR_ACR, c.vlr_tro, C.VLR_DES, C.SUB_TOT, C.OBS_1, C.OBS_2, "
                                         "c.hora, c.vlr_cre_usado FROM CUPOM_FISCAL C "
                                         "WHERE C.NRO_CUPOM = :n AND C.NRO_CX = :cx AND C.DATA_CUPOM = :d ORDER BY C.NRO_CUPOM"),
                          chave);
    vk::db::Query itens(db,
                        QStringLiteral("SELECT I.NRO_CUPOM, I.NRO_CX, I.DATA_CUPOM, I.COD_MER, I.QTD_VEN, I.VLR_UNI, I.SUB_TOT, "
                                       "I.NRO_ITEM, I.COD_CLI, I.COMPL_ADC, I.GRADE, I.VLR_UNI_O, M.COD_RED, M.COD_BAR, M.NOM_MER, "
                                       "M.UNI_MER, M.VLR_CUS, M.COD_FOR, M.VLR_COM, M.DEP_MER, M.COD_NCM, "
                                       "(M.NOM_MER || ' ' || IIF(I.COMPL_ADC <> '', I.COMPL_ADC, '')) NOM_COMPL, M.REF_MER, M.LOC_MER "
                                       "FROM ITENSCUPOM I, MERCADORIAS M WHERE (I.COD_MER = M.COD_RED) "
                                       "AND I.NRO_CUPOM = :n AND I.NRO_CX = :cx AND I.DATA_CUPOM = :d ORDER BY I.NRO_ITEM"),
                        chave);
    for (itens.Open(); !itens.Eof(); itens.Next()) {
        QVariantMap linha;
        for (int i = 0; i < itens.FieldCount(); ++i) linha.insert(itens.Fields(i).name().toUpper(), itens.Fields(i).value());
        v.itens.push_back(linha);
    }
    // The sale's own items: number, desk and date (a number alone may repeat on another day).
    v.itensContados = primeiraLinha(db, QStringLiteral("SELECT COUNT(COD_MER) CONTA FROM ITENSCUPOM "
                                                       "WHERE NRO_CUPOM = :n AND NRO_CX = :cx AND DATA_CUPOM = :d"),
                                    chave)
                          .value(QStringLiteral("CONTA"))
                          .toInt();
    // The text must match as a whole, though in any case. It switches on the instalments and the
    // signature lines.
    v.aPrazo = v.cab.value(QStringLiteral("FORMA_PAG")).toString().toUpper() == QLatin1String("VENDA A PRAZO");
    // A credit sale shows the customer lines even when the customer code is 0; other sales need a
    // code above 0.
    v.mostraCliente = v.aPrazo || v.cab.value(QStringLiteral("COD_CLI")).toInt() > 0;
    v.mensagem1 = colunaDaEstacao(m_ctx, QStringLiteral("MENS_CUPOM1"));
    v.mensagem2 = colunaDaEstacao(m_ctx, QStringLiteral("MENS_CUPOM2"));
    v.nomeCliente = v.cab.value(QStringLiteral("NOM_CLI")).toString();
    if (clienteBalcao > 0 && recebiveis()) {
        const QVariantMap c = primeiraLinha(m_ctx.modReceber().mainDb,
                                            QStringLiteral("SELECT NOME, FANTASIA, BAIRRO, FONE1, CELULAR FROM CLIENTES WHERE CODIGO = :c"),
                                            {{QStringLiteral("c"), clienteBalcao}});
        // A customer that is not found keeps the name from the sale, and the other fields stay
        // blank.
        if (!c.isEmpty()) {
            v.fantasia = c.value(QStringLiteral("FANTASIA")).toString();
            v.bairro = c.value(QStringLiteral("BAIRRO")).toString();
            v.fones = QStringLiteral("Fone: ") + c.value(QStringLiteral("FONE1")).toString() + QStringLiteral(" / ") +
                      c.value(QStringLiteral("CELULAR")).toString();
            v.nomeCliente = c.value(QStringLiteral("NOME")).toString();
        }
    }
}

// The instalment lines of a credit sale: the down payment, then instalments 1 to 16, four a line.
void TqrpCupomGrafico::montaParcelas(Venda& v)
{
    // The four lines are created before any early return, because montaCupom reads them by index
    // even for a cash sale.
    linhasParcelas = QStringList(4, QString());
    if (!v.aPrazo || !recebiveis()) return;
    // Title number as the receivables tables hold it: coupon 1234 at desk 2 is looked up as "1234
    // - 2". The spaces around the dash are part of the key.
    const QString titulo = v.cab.value(QStringLiteral("NRO_CUPOM")).toString() + QStringLiteral(" - ") +
                           v.cab.value(QStringLiteral("NRO_CX")).toString();
    const QVariantMap chave{{QStringLiteral("t"), titulo},
                            {QStringLiteral("c"), v.cab.value(QStringLiteral("COD_CLI")).toInt()},
                            {QStringLiteral("cx"), v.cab.value(QStringLiteral("NRO_CX")).toInt()}};
    vk::db::Database& rec = m_ctx.modReceber().mainDb;
    const QVariantMap entrada = primeiraLinha(rec, QStringLiteral("SELECT VLR_PAG FROM CONTASRECEBIDAS WHERE NRO_PAR = 1 AND "
                                                                  "NRO_TIT = :t AND COD_CLI = :c AND NUMERO_CX = :cx"),
                                              chave);
    // The down payment is assigned, not appended, so it has to come before the loop that adds
    // instalments to the same first line.
    if (!entrada.isEmpty())
        linhasParcelas[0] = QStringLiteral("( 01 Entrada  = ") + AjustaLargura(v2(dec(entrada, "VLR_PAG")), 10, true) +
                            QStringLiteral(" ) ");
    vk::db::Query q(rec, QStringLiteral("SELECT NRO_PAR, DATA_VEN, VLR_PAR FROM CONTASARECEBER WHERE NRO_TIT = :t AND "
                                        "COD_CLI = :c AND NUMERO_CX = :cx ORDER BY NRO_PAR"),
                    chave);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int parcela = q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger();
        // Four lines of four hold 16 instalments; number 17 would give index 4, past the end of
        // the list.
        if (parcela < 1 || parcela > 16) continue;
        // Integer division picks the line: instalments 1 to 4 give 0, 5 gives (5 - 1) / 4 = 1, and
        // 16 gives 3. Amounts are set to a fixed width to help the columns line up.
        linhasParcelas[(parcela - 1) / 4] += PreencheZeros(parcela, 2) + QLatin1Char('-') +
                                             q.FieldByName(QStringLiteral("DATA_VEN")).AsDate().toString(QStringLiteral("dd/MM/yy")) +
                                             QStringLiteral(" = ") +
                                             AjustaLargura(v2(q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()), 8, true) +
                                             QStringLiteral(" | ");
    }
}

// Prepares the payment line and the totals column of layout 22. memoPgtos and memoValores are
// parallel lists: the footer walks the first and reads the second at the same index.
void TqrpCupomGrafico::montaResumoPagamento(const Venda& v)
{
    const QVariantMap& c = v.cab;
    const vk::Decimal zero;
    // The second form of payment counts only when the setting is on and its amount is above zero.
    const bool segunda = ajusteMarcado(m_ctx, QStringLiteral("chkSegunda_forma_pag")) && dec(c, "VLR_PAG2") > zero;
    lblForma2 = QStringLiteral("Forma de Pagamento: ") + c.value(QStringLiteral("FORMA_PAG")).toString();
    // VLR_PAG includes the second payment, so the first one is the difference: 100 paid with 30 in
    // the second form shows 70 and 30.
    if (segunda)
        lblForma2 += QStringLiteral("= ") + v2(dec(c, "VLR_PAG") - dec(c, "VLR_PAG2")) + QStringLiteral("  /  ") +
                     c.value(QStringLiteral("FORMA_PAG2")).toString() + QStringLiteral("= ") + v2(dec(c, "VLR_PAG2"));
    if (dec(c, "VLR_CRE_USADO") > zero) lblForma2 += QStringLiteral("  /  Creditos: - ") + v2(dec(c, "VLR_CRE_USADO"));
    memoPgtos.clear();
    memoValores.clear();
    // Adds label and value together, which keeps the two lists the same length.
    const auto par = [this](const QString& rotulo, const QString& valor) {
        memoPgtos << rotulo;
        memoValores << valor;
    };
    if (dec(c, "VLR_ACR") > zero) par(QStringLiteral("Acréscimo:"), v2(dec(c, "VLR_ACR")));
    if (dec(c, "VLR_DES") > zero) par(QStringLiteral("Desconto:"), v2(dec(c, "VLR_DES")));
    if (dec(c, "VLR_FRETE") > zero) par(QStringLiteral("Frete:"), v2(dec(c, "VLR_FRETE")));
    par(QStringLiteral("Total:"), v2(dec(c, "SUB_TOT")));
    // The amount paid is listed only when there was change. The dashes go in with an empty label
    // so that later values stay beside their labels.
    if (dec(c, "VLR_TRO") > zero) {
        par(QString(), QStringLiteral("----------"));
        par(QStringLiteral("Valor Pago:"), v2(dec(c, "VLR_PAG")));
        par(QStringLiteral("Troco:"), v2(dec(c, "VLR_TRO")));
    }
    if (dec(c, "VLR_CRE_USADO") > zero) par(QStringLiteral("Creditos:"), QStringLiteral("(-) ") + v2(dec(c, "VLR_CRE_USADO")));
}

// Returns no document for a model other than the two graphic ones, for a sale not found, or for a
// contract that is asked for but missing. Otherwise it returns the coupon, followed by the
// expedition copy when that is switched on.
std::vector<vk::report::Document> TqrpCupomGrafico::montaCupom(int modelo, int numero, int caixa, const QDate& data,
                                                                 int clienteBalcao)
{
    std::vector<vk::report::Document> docs;
    const ModeloImpressora m = modeloDoCodigo(modelo);
    if (m != ModeloImpressora::CupomGrafico && m != ModeloImpressora::CupomGraficoExpedicao) return docs;
    Venda v;
    carregaVenda(v, numero, caixa, data, clienteBalcao);
    if (v.cab.isEmpty()) return docs;
    ItensVenda = v.itensContados;
    v.paginaA4 = ajusteMarcado(m_ctx, QStringLiteral("chkErroSizeCustom"));
    montaParcelas(v);
    const QString numeroTexto = v.cab.value(QStringLiteral("NRO_CUPOM")).toString();
    const QString documento = QStringLiteral("  ( Nº Documento: ") + numeroTexto + QStringLiteral(" )");

    // Layout 21's footer lines.
    L1 = L2 = L3 = L4 = L5 = QString();
    // The first instalment line decides for the whole block: when it is empty, neither the
    // declaration nor the signature line of layout 21 is filled.
    if (v.aPrazo && !linhasParcelas.at(0).isEmpty()) {
        L1 = kDeclaracao;
        L2 = Espacos(5) + linhasParcelas.at(0);
        L3 = Espacos(5) + linhasParcelas.at(1);
        L4 = Espacos(5) + linhasParcelas.at(2);
        L5 = QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA. Ass.________________________________________");
    }
    // Unlike L1 to L5, this line is also drawn on the expedition copy, and it is never empty
    // because the document number is appended last.
    L6.clear();
    if (!v.mensagem1.isEmpty()) L6 += v.mensagem1;
    if (!v.mensagem2.isEmpty()) L6 += QStringLiteral("  ") + v.mensagem2;
    L6 += documento;

    // Layout 22's observation lines.
    memoObservacoes = QStringList(10, QString());
    memoObservacoes[0] = QStringLiteral("Cliente: ") + v.cab.value(QStringLiteral("COD_CLI")).toString() + QStringLiteral(" - ") +
                         v.cab.value(QStringLiteral("NOM_CLI")).toString() + QStringLiteral(" - Cnpj/Cpf: ") +
                         v.cab.value(QStringLiteral("CPF_CLI")).toString();
    memoObservacoes[1] = kDeclaracao;
    if (v.aPrazo && !linhasParcelas.at(0).isEmpty()) {
        for (int i = 0; i < 4; ++i) memoObservacoes[2 + i] = linhasParcelas.at(i);
        memoObservacoes[6] = QStringLiteral("Reconheco a VENDA A PRAZO acima citada. Ass.________________________________________");
    }
    memoObservacoes[7] = QStringLiteral("Observações: ") + v.cab.value(QStringLiteral("OBS_1")).toString();
    memoObservacoes[8] = Espacos(18) + v.cab.value(QStringLiteral("OBS_2")).toString();
    memoObservacoes[9] = v.mensagem1 + QStringLiteral("  ") + v.mensagem2 + documento;
    if (m == ModeloImpressora::CupomGraficoExpedicao) montaResumoPagamento(v);

    Titulo = ajusteMarcado(m_ctx, QStringLiteral("chkTituloPDV2")) ? ajuste(m_ctx, QStringLiteral("edtTituloPDV2")) : kTituloDesenho;
    if (m == ModeloImpressora::CupomGrafico) {
        // A missing or zero setting falls back to 15. Cutting to nine digits keeps the number
        // within the range of an int.
        const int limite = SoNumeros(ajuste(m_ctx, QStringLiteral("edtItensMod21"))).left(9).toInt();
        // The limit itself still fits the short page: with a limit of 20, a sale of 20 items gets
        // 148 mm and one of 21 gets 297.
        alturaPaginaMm = ItensVenda > (limite > 0 ? limite : 15) ? 297 : 148;
    } else {
        alturaPaginaMm = ItensVenda > 15 ? 297 : 140;
    }
    QString contrato;
    if (m == ModeloImpressora::CupomGraficoExpedicao && ajusteMarcado(m_ctx, QStringLiteral("chkContratodom"))) {
        const QVariantMap linha = primeiraLinha(m_ctx.modAplicativo().mainDb,
                                                QStringLiteral("SELECT MEMO_CONTRATO FROM CONFIG_GERAL WHERE CAMPO_REF = :k"),
                                                {{QStringLiteral("k"), QStringLiteral("MEMOCONTRATO")}});
        if (linha.isEmpty()) return docs; // the contract is asked for but missing: nothing is printed
        contrato = linha.value(QStringLiteral("MEMO_CONTRATO")).toString();
        // The marks are replaced in any case. The name is the one from the customer record when it
        // was found, otherwise the one in the sale.
        contrato.replace(QRegularExpression(QStringLiteral("<NOMECLIENTE>"), QRegularExpression::CaseInsensitiveOption), v.nomeCliente);
        contrato.replace(QRegularExpression(QStringLiteral("<NROPEDIDO>"), QRegularExpression::CaseInsensitiveOption), numeroTexto);
        contrato.replace(QRegularExpression(QStringLiteral("<DATAPEDIDO>"), QRegularExpression::CaseInsensitiveOption),
                         vk::core::dateToStr(v.cab.value(QStringLiteral("DATA_CUPOM")).toDate()));
        // The contract footer reserves 170 mm, more than the whole 140 mm page, so the tall sheet
        // is needed whatever the number of items.
        alturaPaginaMm = 297;
    }
    // Assigned even when empty, since desenha sizes the footer by whether this text is empty, and
    // a contract from an earlier call must not remain.
    m_contrato = contrato;
    // The coupon has to be drawn before Titulo is changed below for the expedition copy.
    docs.push_back(desenha(m, v, false));
    if (ajusteMarcado(m_ctx, QStringLiteral("chkExpedicao"))) {
        const QString exped = ajuste(m_ctx, QStringLiteral("edtTituloExped"));
        // Layout 21 uses the expedition title whenever one is set. Layout 22 uses it only while
        // the custom title setting is on; otherwise the suffix is added to the current title.
        if (m == ModeloImpressora::CupomGrafico) Titulo = !exped.isEmpty() ? exped : Titulo + QStringLiteral("  EXPEDIÇÃO");
        else Titulo = ajusteMarcado(m_ctx, QStringLiteral("chkTituloPDV2")) ? exped : Titulo + QStringLiteral("  EXPEDIÇÃO");
        docs.push_back(desenha(m, v, true));
    }
    return docs;
}

// Draws one document from top to bottom, with `y` as the position in millimetres. The expedition
// copy leaves out prices, totals and payment but keeps quantities and notes. A sale without item
// rows still gets one page with heading and footer.
vk::report::Document TqrpCupomGrafico::desenha(ModeloImpressora modelo, const Venda& v, bool expedicao)
{
    const QVariantMap& c = v.cab;
    const vk::Decimal zero;
    const bool a21 = modelo == ModeloImpressora::CupomGrafico;
    vk::report::Document doc;
    doc.title = QStringLiteral("Cupom Grafico");
    doc.pageSizeMm = {210, v.paginaA4 ? 297.0 : alturaPaginaMm};
    // The 5 mm kept free at top and bottom come from the sums in this method, not from the
    // document's margins.
    doc.marginsMm = {0, 0, 0, 0};
    Folha f{doc};
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    const bool ocultaEmpresa = ajusteMarcado(m_ctx, QStringLiteral("chkOcultarcab"));
    const bool imprimeNcm = ajusteMarcado(m_ctx, QStringLiteral("chkImprimeNCM"));
    const bool imprimeBarra = ajusteMarcado(m_ctx, QStringLiteral("chkImprimeBarra"));
    // The choice is read from the first two characters of the setting. Values other than 1 and 2,
    // including an empty one, lead to the reference column REF_MER.
    const int comboCodigo = SoNumeros(ajuste(m_ctx, QStringLiteral("comboCodigo")).left(2)).toInt();
    const bool precoOriginal = !a21 && ajusteMarcado(m_ctx, QStringLiteral("chkPrintOrigVenda"));
    // Room reserved for the footer in millimetres; it must cover what `rodape` draws. In layout 21
    // with all five totals, L6 starts 39.5 mm below the top of the footer, inside the 42.
    const double alturaRodape = a21 ? 42 : (m_contrato.isEmpty() ? 50 : 170);
    const bool rodapeNoFim = v.paginaA4; // footer bands turned into a summary

    // Draws the sale data and column titles and returns where the first item row goes. From 28 it
    // returns 38 without a customer; the customer lines add 8 and the trade name and phone line
    // adds 4. Pages after the first repeat it.
    const auto cabecalhoColunas = [&](double y) {
        f.texto(kEsquerda, y, QStringLiteral("Data em: ") + vk::core::dateToStr(c.value(QStringLiteral("DATA_CUPOM")).toDate()));
        f.texto(55, y, QStringLiteral("Nº Documento: ") + c.value(QStringLiteral("NRO_CUPOM")).toString(), 8, true);
        f.texto(100, y, QStringLiteral("Hora: ") + c.value(QStringLiteral("HORA")).toTime().toString(QStringLiteral("HH:mm")));
        f.texto(130, y, QStringLiteral("Vendedor: ") + c.value(QStringLiteral("OPERADOR")).toString());
        y += 4;
        if (v.mostraCliente) {
            f.texto(kEsquerda, y, QStringLiteral("Cliente: ") + c.value(QStringLiteral("COD_CLI")).toString() + QStringLiteral(" - ") +
                                      c.value(QStringLiteral("NOM_CLI")).toString());
            f.texto(130, y, QStringLiteral("Cnpj / Cpf: ") + c.value(QStringLiteral("CPF_CLI")).toString());
            y += 4;
            f.texto(kEsquerda, y, QStringLiteral("Endereço: ") + c.value(QStringLiteral("END_CLI")).toString());
            f.texto(100, y, QStringLiteral("Bairro: ") + v.bairro);
            f.texto(150, y, QStringLiteral("Cidade: ") + c.value(QStringLiteral("CID_CLI")).toString());
            y += 4;
        }
        // The phone text carries its label, so this line appears whenever the customer record was
        // found, even with no number in it.
        if (!v.fantasia.isEmpty() || !v.fones.isEmpty()) {
            f.texto(kEsquerda, y, v.fantasia);
            f.texto(100, y, v.fones);
            y += 4;
        }
        f.regua(y + 0.5);
        y += 1;
        f.texto(kEsquerda, y, QStringLiteral("Código"), 8, true);
        f.texto(32, y, QStringLiteral("Descrição"), 8, true);
        f.texto(142, y, QStringLiteral("Quantidade"), 8, true, Align::Right);
        if (!expedicao) {
            f.texto(168, y, QStringLiteral("Unitário"), 8, true, Align::Right);
            f.texto(kDireita, y, QStringLiteral("Sub Total"), 8, true, Align::Right);
        }
        if (!a21) f.texto(170, y, imprimeNcm ? QStringLiteral("NCM") : QStringLiteral("Grade"), 8, true);
        y += 4;
        f.regua(y);
        return y + 1;
    };

    // Draws the footer starting at the given height. On pages with a fixed footer it runs once per
    // page, and the totals shown are those of the whole sale, not of the page.
    const auto rodape = [&](double y) {
        f.regua(y);
        y += 1;
        if (a21) {
            // The totals column has its own position, separate from the notes on the left, because
            // its length depends on which amounts are above zero.
            double yd = y;
            const auto par = [&](const QString& rotulo, const QString& valor, bool negrito = false) {
                f.texto(160, yd, rotulo, 8, negrito, Align::Right);
                f.texto(kDireita, yd, valor, 8, negrito, Align::Right);
                yd += 4;
            };
            if (!expedicao) {
                par(QStringLiteral("Produtos:"), v2(dec(c, "VLR_PRO")));
                if (dec(c, "VLR_ACR") > zero) par(QStringLiteral("Acréscimo:"), v2(dec(c, "VLR_ACR")));
                if (dec(c, "VLR_DES") > zero) par(QStringLiteral("Desconto:"), v2(dec(c, "VLR_DES")));
                if (dec(c, "VLR_FRETE") > zero) par(QStringLiteral("Frete:"), v2(dec(c, "VLR_FRETE")));
                par(QStringLiteral("Total:"), v2(dec(c, "SUB_TOT")), true);
                QString forma = QStringLiteral("Forma de Pagamento: ") + c.value(QStringLiteral("FORMA_PAG")).toString();
                if (ajusteMarcado(m_ctx, QStringLiteral("chkSegunda_forma_pag")) && dec(c, "VLR_PAG2") > zero)
                    forma += QStringLiteral("  ") + c.value(QStringLiteral("FORMA_PAG2")).toString();
                f.texto(kEsquerda, y, forma);
                f.texto(kEsquerda, y + 4, QStringLiteral("Itens: ") + QString::number(ItensVenda));
            }
            f.texto(kEsquerda, y + 8, QStringLiteral("Observações: ") + c.value(QStringLiteral("OBS_1")).toString());
            f.texto(kEsquerda + 18, y + 12, c.value(QStringLiteral("OBS_2")).toString());
            // The lines below start under the longer side: two totals end at y + 8, so the notes
            // decide with y + 16; five totals end at y + 20 and push them down.
            double yl = std::max(yd, y + 16);
            if (!expedicao)
                for (const QString& l : {L1, L2, L3, L4, L5}) {
                    if (!l.isEmpty()) f.texto(kEsquerda, yl, l, 7);
                    // An empty line still takes its space, so L6 does not move up on a sale
                    // without instalments.
                    yl += 3.5;
                }
            f.texto(kEsquerda, yl + 1, L6, 7);
        } else {
            if (!expedicao) {
                f.texto(kEsquerda, y, QStringLiteral("Produtos: ") + v2(dec(c, "VLR_PRO")));
                f.texto(60, y, QStringLiteral("Itens: ") + QString::number(ItensVenda));
                f.texto(kEsquerda, y + 4, lblForma2);
                for (int i = 0; i < memoPgtos.size(); ++i) {
                    f.texto(175, y + 8 + i * 3.5, memoPgtos.at(i), 8, false, Align::Right);
                    f.texto(kDireita, y + 8 + i * 3.5, memoValores.at(i), 8, false, Align::Right);
                }
            }
            // These rows have the same heights as the totals drawn above; the notes start at the
            // left edge and the totals are aligned to the right.
            for (int i = 0; i < memoObservacoes.size(); ++i) f.texto(kEsquerda, y + 8 + i * 3.5, memoObservacoes.at(i), 7);
            if (!m_contrato.isEmpty()) {
                // Starts below the ten observation rows, the last of which is at y + 39.5.
                double yc = y + 46;
                for (const QString& l : m_contrato.split(QLatin1Char('\n'))) {
                    // Text stored with CR LF endings keeps a CR after the split at LF, which is
                    // removed here.
                    f.texto(kEsquerda, yc, QString(l).remove(QLatin1Char('\r')), 7);
                    yc += 3.2;
                }
            }
        }
    };

    doc.addPage();
    double y = 5;
    // Title band: the company, the picture and the title.
    if (!ocultaEmpresa) {
        f.texto(kEsquerda, y, e.nome, 10, true);
        f.texto(kEsquerda, y + 4.5, e.endereco);
        f.texto(kEsquerda, y + 8, e.cidadeUf + QStringLiteral("  CEP: ") + e.cep);
        f.texto(kEsquerda, y + 11.5, QStringLiteral("Fone: ") + e.fone1 + (a21 ? QString() : QStringLiteral(" / ") + e.fone2));
        f.texto(kEsquerda, y + 15, QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie);
    }
    f.texto(kEsquerda, y + 18.5, e.email, 7);
    // The picture's path is kept in two settings that are joined without a separator. With no path
    // or no such file, the coupon goes out without the picture.
    const QString imagem = ajuste(m_ctx, QStringLiteral("edtImagemOS1")) + ajuste(m_ctx, QStringLiteral("edtImagemOS2"));
    if (!imagem.isEmpty() && QFile::exists(imagem)) {
        QImageReader leitor(imagem);
        doc.addPicture(QRectF(150, y, 52, 18), leitor.read());
    }
    f.texto(105, y + 16, Titulo, 12, true, Align::Center);
    // Height of the title band; it is the same when the company data is hidden, so the columns
    // start at the same place.
    y += 23;
    y = cabecalhoColunas(y);

    // Lowest point an item row may reach. Layout 21 on the short page gives 148 - 5 - 42 = 101,
    // which is 18 rows when they start at 38. With the footer at the end, nothing is reserved and
    // the limit is 292 on the tall sheet.
    const double fimDaArea = doc.pageSizeMm.height() - 5 - (rodapeNoFim ? 0 : alturaRodape);
    for (const QVariantMap& item : v.itens) {
        // Tested before the row is drawn, so a row is not split or laid over the footer. The full
        // page gets its footer before the next one is added, because drawing goes to the new page
        // from then on.
        if (y + kLinhaItem > fimDaArea) {
            if (!rodapeNoFim) rodape(fimDaArea);
            doc.addPage();
            y = cabecalhoColunas(5);
        }
        QString codigo = item.value(QStringLiteral("COD_MER")).toString();
        if (imprimeBarra)
            codigo = comboCodigo == 1   ? item.value(QStringLiteral("COD_MER")).toString()
                     : comboCodigo == 2 ? item.value(QStringLiteral("COD_BAR")).toString()
                                        : item.value(QStringLiteral("REF_MER")).toString();
        f.texto(kEsquerda, y, codigo);
        // The query puts a space after the name even when there is no complement; trimming removes
        // it before the cut. The cut is meant to keep the text clear of the next columns.
        f.texto(32, y, item.value(QStringLiteral("NOM_COMPL")).toString().trimmed().left(a21 ? 58 : 54));
        if (a21) f.texto(120, y, item.value(QStringLiteral("LOC_MER")).toString(), 7);
        f.texto(142, y, textoQuantidade(dec(item, "QTD_VEN")) + QLatin1Char(' ') + item.value(QStringLiteral("UNI_MER")).toString(), 8, false,
                Align::Right);
        if (!expedicao) {
            const vk::Decimal unitario = dec(item, "VLR_UNI");
            const vk::Decimal original = dec(item, "VLR_UNI_O");
            f.texto(168, y, v2(unitario), 8, false, Align::Right);
            // The list price when the item was sold for another.
            if ((a21 || precoOriginal) && original > zero && original != unitario)
                f.texto(a21 ? 182 : 152, y, v2(original), 7, false, Align::Right);
            f.texto(kDireita, y, v2(dec(item, "SUB_TOT")), 8, false, Align::Right);
        }
        if (!a21)
            f.texto(170, y, imprimeNcm ? item.value(QStringLiteral("COD_NCM")).toString() : item.value(QStringLiteral("GRADE")).toString(), 7);
        y += kLinhaItem;
    }
    if (rodapeNoFim) {
        // Here no room was reserved while the rows were drawn, so it is checked now. In layout 21
        // a last row ending below 250 sends the footer to a page of its own, without column
        // titles.
        if (y + alturaRodape > doc.pageSizeMm.height() - 5) {
            doc.addPage();
            y = 5;
        }
        rodape(y + 2);
    } else {
        rodape(fimDaArea);
    }
    return doc;
}

// A PDF name takes precedence over the preview, and the preview over the printer. The first
// document that fails ends the call with false, and those before it have already gone out. When
// montaCupom returns no documents, nothing is output and the result is true.
bool ImprimeCupomGrafico(const Contexto& contexto, int modelo, bool preview, int numero, int caixa, const QDate& data,
                         int clienteBalcao, const QString& arquivoPdf, QString* erro)
{
    TqrpCupomGrafico cupom(contexto);
    const auto docs = cupom.montaCupom(modelo, numero, caixa, data, clienteBalcao);
    for (size_t i = 0; i < docs.size(); ++i) {
        if (!arquivoPdf.isEmpty()) {
            const QFileInfo fi(arquivoPdf);
            // The expedition copy goes beside the first file, so that it does not overwrite it:
            // "pedido.pdf" is followed by "pedido_expedicao.pdf".
            const QString nome = i == 0 ? arquivoPdf
                                        : fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_expedicao.") + fi.suffix();
            if (!vk::report::writePdf(docs[i], nome, erro)) return false;
        } else if (preview) {
            vk::report::PreviewWindow janela(docs[i]);
            vk::ui::execModal(janela);
        } else {
            // A default-constructed QPrinter uses the system's default printer. Each document gets
            // its own, so coupon and expedition copy are separate print jobs.
            QPrinter impressora(QPrinter::HighResolution);
            if (!vk::report::printDocument(docs[i], impressora, erro)) return false;
        }
    }
    return true;
}
