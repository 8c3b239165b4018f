// The page layouts of the graphic coupon form that other subsystems fill and print themselves:
// the stock transfer order, the delivery of pending items, the goods-on-approval documents and
// the item list of a purchase XML.
#include "devices/nfce/FolhaLayout.h"
#include "devices/nfce/qrpCupomGrafico.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QFile>
#include <QImageReader>

using namespace vk::dispositivos;
using namespace vk::dispositivos::layout;
using vk::report::Align;

namespace {

// Looks the field up without regard to case, by walking the map, because QVariantMap's own lookup
// is case-sensitive. abrePacote stores its keys in upper case, but a caller may fill tblPacote
// directly with another spelling. A missing field gives an empty string, so the layout prints the
// bare caption.
QString texto(const QVariantMap& m, const char* campo)
{
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

// Same case-blind lookup as texto, but the value goes through toDate, so the column must hold a
// date or something QVariant converts to one. A missing field returns an empty string without
// reaching dateToStr.
QString data(const QVariantMap& m, const char* campo)
{
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return vk::core::dateToStr(it.value().toDate());
    return {};
}

// Draws the title at the right edge on the same y where the company heading starts. The title adds
// no height: the returned y is the one cabecalhoEmpresa gives, and the caller continues from
// there.
double tituloComEmpresa(Folha& f, double y, const DadosEmpresa& e, const QString& titulo, bool comNome = true)
{
    f.texto(f.direita(), y, titulo, 11, true, Align::Right);
    return cabecalhoEmpresa(f, y, e, comNome);
}

} // namespace

// Must run, and return true, before the goods-on-approval layouts, which take the customer, dates
// and totals from tblPacote. Zero and negative numbers match no row because of the NRO_PACOTE > 0
// condition.
bool TqrpCupomGrafico::abrePacote(int nroPacote)
{
    // Cleared before the query, so a number that is not found leaves the map empty instead of
    // keeping the previous package's customer and totals for the next print.
    tblPacote.clear();
    vk::db::Query q(m_ctx.modAplicativo().mainDb,
                    QStringLiteral("SELECT * FROM PACOTEVENDA WHERE (NRO_PACOTE > 0) AND NRO_PACOTE = :p"),
                    {{QStringLiteral("p"), nroPacote}});
    q.Open();
    if (q.Eof()) return false;
    // Copies each column of the first row under its upper-case name; the query is not needed after
    // this, since the layouts read only the map.
    for (int i = 0; i < q.FieldCount(); ++i) tblPacote.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
    return true;
}

// Prints the rows of tblItensCondicional under labels taken from rotulos; tblPacote is not used.
// The caller fills both before calling.
vk::report::Document TqrpCupomGrafico::prnModeloTroca()
{
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    // The caller writes each label whole ("Vendedor: JOAO", "Nro: 12"); a label it leaves
    // unset shows the layout's own caption.
    auto rotulo = [&](const QString& nome, const QString& legenda) { return rotulos.value(nome, legenda); };
    // Each band function receives the y where it starts and returns the y where the next content
    // begins, so a line added to a band means raising its return value too. They capture this
    // method's locals by reference and are valid only while it runs, which is why the document is
    // built before returning.
    Bandas b;
    b.titulo = [&](Folha& f, double y) {
        y = tituloComEmpresa(f, y, e, QStringLiteral("P E D I D O  D E  T R O C A"));
        // y is already below the company heading here, so the number is placed 12 mm back up,
        // beside the heading and under the title: a heading ending at y = 30 puts it at 18. The
        // returned y does not change. A label set to an empty string prints blank, since the
        // caption replaces only an unset one.
        f.texto(f.direita(), y - 12, rotulo(QStringLiteral("lblNro"), QStringLiteral("Nro.:")), 10, true, Align::Right);
        return y;
    };
    b.cabecalho = [&](Folha& f, double y) {
        f.texto(kEsquerda, y, rotulo(QStringLiteral("lblVendedor"), QStringLiteral("Vendedor:")));
        f.texto(100, y, rotulo(QStringLiteral("lblDataTroca"), QStringLiteral("Data:")));
        f.texto(kEsquerda, y + 4, rotulo(QStringLiteral("lblEmpresaB"), QStringLiteral("Empresa Baixa")));
        f.texto(100, y + 4, rotulo(QStringLiteral("lblEmpresaR"), QStringLiteral("Empresa Recebe")));
        f.regua(y + 8.5);
        return y + 9.5;
    };
    // Each entry gives title, row field, x, alignment, number format and character count. For a
    // right-aligned column x is its right edge, so Quantidade ends at 158 and Unitário at 180. The
    // Referência column reads the field largura, and the quantity comes from qtd_par, not qtd_ven.
    b.colunas = {{QStringLiteral("Código"), QStringLiteral("cod_mer"), kEsquerda},
                 {QStringLiteral("Barra"), QStringLiteral("cod_bar_ref"), 22, Align::Left, {}, 14},
                 {QStringLiteral("Referência"), QStringLiteral("largura"), 50},
                 {QStringLiteral("Mercadoria"), QStringLiteral("ape_mer"), 70, Align::Left, {}, 45},
                 {QStringLiteral("Quantidade"), QStringLiteral("qtd_par"), 158, Align::Right, QStringLiteral("#,##0.00")},
                 {QStringLiteral("Unitário"), QStringLiteral("vlr_uni"), 180, Align::Right, QStringLiteral("#,##0.000")},
                 {QStringLiteral("Sub Total"), QStringLiteral("sub_tot"), 202, Align::Right, QStringLiteral("#,##0.00")}};
    // The total is the text the caller put in lblTotalTroca; nothing is added up here, so it has
    // to be set to agree with the rows.
    b.resumo = [&](Folha& f, double y) {
        f.regua(y);
        f.texto(202, y + 1, rotulo(QStringLiteral("lblTotalTroca"), QStringLiteral("Total:")), 8, true, Align::Right);
        f.texto(kEsquerda, y + 1, QStringLiteral("Obs.:"), 8, true);
        // lblObs1 to lblObs3 land at y + 1, y + 5 and y + 9, which the returned y + 14 leaves room
        // for. An unset one prints nothing.
        for (int i = 1; i <= 3; ++i) f.texto(kEsquerda + 10, y + 1 + (i - 1) * 4, rotulos.value(QStringLiteral("lblObs%1").arg(i)));
        return y + 14;
    };
    // A zero or negative comprimentoMm falls back to 148 mm, half the length of an A4 page.
    return imprimeBandas(QStringLiteral("Pedido de troca"), {210, comprimentoMm > 0 ? comprimentoMm : 148}, b, tblItensCondicional);
}

// Uses the same item list as the exchange order, with the delivered quantity in qtd_par. Customer
// and address come from rotulos, so tblPacote need not be loaded.
vk::report::Document TqrpCupomGrafico::prnEntregaPedido()
{
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    Bandas b;
    b.titulo = [&](Folha& f, double y) { return tituloComEmpresa(f, y, e, QStringLiteral("E N T R E G A  D E   P E D I D O")); };
    b.cabecalho = [&](Folha& f, double y) {
        // Here the captions belong to the layout and the labels carry the bare value, unlike
        // prnModeloTroca, where the caller writes the whole text. A caller that included the
        // caption would print it twice.
        const auto r = [this](const char* n) { return rotulos.value(QString::fromLatin1(n)); };
        f.texto(kEsquerda, y, QStringLiteral("Cliente: ") + r("lblCliente"));
        f.texto(130, y, QStringLiteral("Data: ") + r("lblDataE"));
        f.texto(165, y, QStringLiteral("Nro.: ") + r("lblNroC"));
        f.texto(kEsquerda, y + 4, QStringLiteral("Endereço: ") + r("lblEndereco"));
        f.texto(130, y + 4, QStringLiteral("Cnpj/Cpf: ") + r("lblCnpjcpf"));
        f.texto(kEsquerda, y + 8, QStringLiteral("Cidade: ") + r("lblCidadeEnt"));
        f.texto(80, y + 8, QStringLiteral("Bairro: ") + r("lblBairroEnt"));
        f.texto(130, y + 8, QStringLiteral("Fone: ") + r("lblFone"));
        f.texto(kEsquerda, y + 12, QStringLiteral("Cupom: ") + r("lblNrocup"));
        f.regua(y + 16.5);
        return y + 17.5;
    };
    b.colunas = {{QStringLiteral("Reduzido"), QStringLiteral("cod_mer"), kEsquerda},
                 {QStringLiteral("Mercadoria"), QStringLiteral("ape_mer"), 28, Align::Left, {}, 60},
                 {QStringLiteral("Quantidade Entregue"), QStringLiteral("qtd_par"), 150, Align::Right, QStringLiteral("#,##0.00")},
                 {QStringLiteral("Unitário"), QStringLiteral("vlr_uni"), 176, Align::Right, QStringLiteral("#,##0.000")},
                 {QStringLiteral("Sub Total"), QStringLiteral("sub_tot"), 202, Align::Right, QStringLiteral("#,##0.00")}};
    b.resumo = [&](Folha& f, double y) {
        // Summed from the same rows the table prints, so the total follows the list without a
        // label from the caller: sub_tot values of 10.50 and 4.25 print 14.75.
        vk::Decimal total;
        for (const QVariantMap& i : tblItensCondicional) total += decimal(i, QStringLiteral("sub_tot"));
        f.regua(y);
        f.texto(202, y + 1, QStringLiteral("Total do pedido  ") + textoValor(total, 2, true), 9, true, Align::Right);
        return y + 6;
    };
    // The footer function returns no y, so its height is stated apart from the drawing; both have
    // to change together when a line is added.
    b.alturaRodape = 6;
    b.rodape = [&](Folha& f, double y) { f.texto(kEsquerda, y + 1, rotulos.value(QStringLiteral("L1_ENTREGA")), 7); };
    return imprimeBandas(QStringLiteral("Entrega de pedido"), {210, comprimentoMm > 0 ? comprimentoMm : 148}, b,
                         tblItensCondicional);
}

// Combines three sources: tblPacote for the header and total, tblItensCondicional for the rows,
// and rotulos for the hour, district, seller and picture path. A package that was not loaded
// leaves its captions without values.
vk::report::Document TqrpCupomGrafico::prnModeloCondicional2()
{
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    Bandas b;
    b.titulo = [&](Folha& f, double y) {
        const QString imagem = rotulos.value(QStringLiteral("imagemR"));
        // The picture spans 150 to 202 mm, ending where the right-aligned texts end, and starts at
        // the heading's y without pushing it down. An unset path or a file that does not exist
        // simply leaves it out.
        if (!imagem.isEmpty() && QFile::exists(imagem)) f.doc.addPicture(QRectF(150, y, 52, 18), QImageReader(imagem).read());
        return cabecalhoEmpresa(f, y, e);
    };
    b.cabecalho = [&](Folha& f, double y) {
        // x = 105 is the middle of the 210 mm page, the point centred texts are aligned on.
        f.texto(105, y, QStringLiteral("DOCUMENTO AUXILIAR DE VENDA - ORÇAMENTO"), 10, true, Align::Center);
        f.texto(105, y + 4.5, QStringLiteral("NÃO É DOCUMENTO FISCAL - NÃO É VÁLIDO COMO RECIBO E COMO GARANTIA DE MERCADORIA"), 7,
                false, Align::Center);
        f.texto(kEsquerda, y + 9, QStringLiteral("Data: ") + data(tblPacote, "DATA_PCTE"));
        f.texto(60, y + 9, QStringLiteral("Nº: ") + texto(tblPacote, "NRO_PACOTE"), 8, true);
        // Label names are matched exactly, case included, unlike the package fields read through
        // texto. This layout reads lblBairro2 and vendedor2, where the other goods-on-approval
        // layout reads lblBairro and lblVendC.
        f.texto(100, y + 9, QStringLiteral("Hora: ") + rotulos.value(QStringLiteral("lblhora")));
        f.texto(kEsquerda, y + 13, QStringLiteral("Cliente: ") + texto(tblPacote, "NOM_CLI"));
        f.texto(130, y + 13, QStringLiteral("Cnpj/Cpf: ") + texto(tblPacote, "CPF_CLI"));
        f.texto(kEsquerda, y + 17, QStringLiteral("Endereço: ") + texto(tblPacote, "END_CLI"));
        // The phone is read from the column TRANSP and, on the next line, the city from
        // LINHA_OBS3. Whoever stores the package has to put them there, whatever the column names
        // suggest.
        f.texto(130, y + 17, QStringLiteral("Fone: ") + texto(tblPacote, "TRANSP"));
        f.texto(kEsquerda, y + 21, QStringLiteral("Cidade: ") + texto(tblPacote, "LINHA_OBS3"));
        f.texto(100, y + 21, QStringLiteral("Bairro: ") + rotulos.value(QStringLiteral("lblBairro2")));
        f.regua(y + 25.5);
        return y + 26.5;
    };
    // Quantity comes from qtd_ven and the unit from unidade_mer; the other goods-on-approval
    // layout takes the unit from uni_mer, so a list shared by both needs the two fields.
    b.colunas = {{QStringLiteral("Código"), QStringLiteral("cod_mer"), kEsquerda},
                 {QStringLiteral("Barra / Ref."), QStringLiteral("cod_bar_ref"), 22, Align::Left, {}, 14},
                 {QStringLiteral("Mercadoria"), QStringLiteral("ape_mer"), 50, Align::Left, {}, 60},
                 {QStringLiteral("Un."), QStringLiteral("unidade_mer"), 140},
                 {QStringLiteral("Quantidade"), QStringLiteral("qtd_ven"), 162, Align::Right, QStringLiteral("#,##0.00")},
                 {QStringLiteral("Unitário"), QStringLiteral("vlr_uni"), 182, Align::Right, QStringLiteral("#,##0.000")},
                 {QStringLiteral("Sub Total"), QStringLiteral("sub_tot"), 202, Align::Right, QStringLiteral("#,##0.00")}};
    // The lowest footer line starts at y + 10, inside these 16 mm.
    b.alturaRodape = 16;
    b.rodape = [&](Folha& f, double y) {
        f.regua(y);
        // The total is the package's stored SUB_TOT, not a sum of the printed rows, so tblPacote
        // and the item list must belong to the same package.
        f.texto(202, y + 1, QStringLiteral("Total R$: ") + textoValor(decimal(tblPacote, QStringLiteral("SUB_TOT")), 2, true), 9, true,
                Align::Right);
        f.texto(kEsquerda, y + 1, QStringLiteral("Observações: ") + texto(tblPacote, "OBS1"));
        f.texto(kEsquerda + 20, y + 5, texto(tblPacote, "OBS2"));
        f.texto(kEsquerda, y + 10, QStringLiteral("Vendedor: ") + rotulos.value(QStringLiteral("vendedor2")));
    };
    // Always a full A4 page: comprimentoMm has no effect on this layout.
    return imprimeBandas(QStringLiteral("Orçamento"), {210, 297}, b, tblItensCondicional);
}

// Reads the package and the item list as prnModeloCondicional2 does, so abrePacote comes first
// here too. Two workstation settings vary it: one drops the company heading, the other picks where
// the first two footer lines come from.
vk::report::Document TqrpCupomGrafico::prnModeloCondicional_desativado()
{
    const DadosEmpresa e = DadosEmpresa::atual(m_ctx);
    // The shop's name (and the rest of the heading with it) unless the setting leaves it out.
    const bool comEmpresa = ajuste(m_ctx, QStringLiteral("chkCondNOTCabEmpresa")) != QLatin1String("SIM");
    const bool declara = ajusteMarcado(m_ctx, QStringLiteral("chkDeclara"));
    QString l1 = rotulos.value(QStringLiteral("L1d")), l2 = rotulos.value(QStringLiteral("L2d"));
    // With chkDeclara marked the footer shows the caller's L1d and L2d. Otherwise both are
    // replaced by the package's own lines, even when those are empty; there is no fallback to the
    // labels. The third line, L3d, comes from the labels in either case.
    if (!declara) {
        l1 = texto(tblPacote, "LINHA_OBS1");
        l2 = texto(tblPacote, "LINHA_OBS2");
    }
    Bandas b;
    b.titulo = [&](Folha& f, double y) {
        const QString imagem = rotulos.value(QStringLiteral("imagemCondicional"));
        if (!imagem.isEmpty() && QFile::exists(imagem)) f.doc.addPicture(QRectF(150, y, 52, 18), QImageReader(imagem).read());
        f.texto(105, y, QStringLiteral("CONDICIONAL"), 12, true, Align::Center);
        // The heading starts at the same y as the centred title, so its returned y already covers
        // both. Without it, 8 mm are added so that the customer data does not print over the
        // title.
        return comEmpresa ? cabecalhoEmpresa(f, y, e) : y + 8;
    };
    b.cabecalho = [&](Folha& f, double y) {
        f.texto(kEsquerda, y, QStringLiteral("Data: ") + data(tblPacote, "DATA_PCTE"));
        f.texto(60, y, QStringLiteral("Nº: ") + texto(tblPacote, "NRO_PACOTE"), 8, true);
        f.texto(100, y, QStringLiteral("Vendedor: ") + rotulos.value(QStringLiteral("lblVendC")));
        f.texto(kEsquerda, y + 4, QStringLiteral("Cliente: ") + texto(tblPacote, "NOM_CLI"));
        f.texto(130, y + 4, rotulos.value(QStringLiteral("lblFantasia")));
        f.texto(kEsquerda, y + 8, QStringLiteral("Endereço: ") + texto(tblPacote, "END_CLI"));
        f.texto(130, y + 8, QStringLiteral("Bairro: ") + rotulos.value(QStringLiteral("lblBairro")));
        f.texto(kEsquerda, y + 12, QStringLiteral("Cnpj/Cpf: ") + texto(tblPacote, "CPF_CLI"));
        f.regua(y + 16.5);
        return y + 17.5;
    };
    b.colunas = {{QStringLiteral("Código"), QStringLiteral("cod_mer"), kEsquerda},
                 {QStringLiteral("Barra / Ref."), QStringLiteral("cod_bar_ref"), 22, Align::Left, {}, 14},
                 {QStringLiteral("Mercadoria"), QStringLiteral("ape_mer"), 50, Align::Left, {}, 60},
                 {QStringLiteral("Un."), QStringLiteral("uni_mer"), 140},
                 {QStringLiteral("Quantidade"), QStringLiteral("qtd_ven"), 162, Align::Right, QStringLiteral("#,##0.00")},
                 {QStringLiteral("Unitário"), QStringLiteral("vlr_uni"), 182, Align::Right, QStringLiteral("#,##0.000")},
                 {QStringLiteral("Sub Total"), QStringLiteral("sub_tot"), 202, Align::Right, QStringLiteral("#,##0.00")}};
    // Covers the lowest footer texts, which start at y + 21.
    b.alturaRodape = 30;
    b.rodape = [&, l1, l2](Folha& f, double y) {
        f.regua(y);
        f.texto(kEsquerda, y + 1, l1, 7);
        f.texto(kEsquerda, y + 4.5, l2, 7);
        f.texto(kEsquerda, y + 8, rotulos.value(QStringLiteral("L3d")), 7);
        // Total, discount and freight are printed as stored in the package. The last two enter no
        // calculation here, so the printed total is SUB_TOT exactly as it stands.
        f.texto(202, y + 1, QStringLiteral("Total: ") + textoValor(decimal(tblPacote, QStringLiteral("SUB_TOT")), 2, true), 9, true,
                Align::Right);
        f.texto(202, y + 5.5, QStringLiteral("Desconto: ") + textoValor(decimal(tblPacote, QStringLiteral("VLR_DES")), 2, true), 8,
                false, Align::Right);
        f.texto(202, y + 9.5, QStringLiteral("Frete: ") + textoValor(decimal(tblPacote, QStringLiteral("VLR_FRETE")), 2, true), 8,
                false, Align::Right);
        f.texto(kEsquerda, y + 13, QStringLiteral("Itens: ") + rotulos.value(QStringLiteral("lblQtd")));
        f.texto(kEsquerda, y + 17, QStringLiteral("Obs.: ") + texto(tblPacote, "OBS1"));
        f.texto(kEsquerda + 10, y + 21, texto(tblPacote, "OBS2"));
        f.texto(120, y + 17, rotulos.value(QStringLiteral("lblTransp")));
        f.texto(120, y + 21, rotulos.value(QStringLiteral("lblComissao")));
    };
    return imprimeBandas(QStringLiteral("Condicional"), {210, comprimentoMm > 0 ? comprimentoMm : 148}, b, tblItensCondicional);
}

// Needs only tblItensNota; the package, the labels and the company data are not read. Column
// positions are computed from widths instead of being written out as in the other layouts.
vk::report::Document TqrpCupomGrafico::prnModeloXML()
{
    Bandas b;
    b.titulo = [](Folha& f, double y) {
        f.texto(kEsquerda, y, QStringLiteral("Itens do XML"), 11, true);
        return y + 7;
    };
    // A4 landscape: 23 columns side by side in 281 mm, each in its own width.
    struct C {
        const char* titulo;
        const char* campo;
        double largura;
        const char* formato; // empty: a text, left-aligned
        int caracteres;
    };
    // The array order is the print order, as each column starts where the previous one ends. The
    // widths add up to 270 mm, which is what limits widening or adding a column on the 297 mm
    // page.
    const C colunas[] = {
        {"Código", "cod_mer", 8, "", 0},           {"Produto do sistema", "nome_merca", 22, "", 20},
        {"Cód Barras", "cod_bar", 20, "", 14},      {"Cód forn.", "cod_mer_for", 14, "", 9},
        {"Produto do fornec", "nome_merca_For", 22, "", 20}, {"Grade", "grade", 8, "", 6},
        {"Quant", "qtd_mer", 12, "#,##0.00", 0},    {"Unitário", "vlr_uni", 12, "#,##0.000", 0},
        {"Subtotal", "sub_tot", 13, "#,##0.00", 0}, {"NCM", "NCM", 13, "", 8},
        {"CST", "cst_item", 7, "", 4},              {"CFOP", "cfop", 8, "", 5},
        {"% Pis", "aliq_pis", 8, "#0.00", 0},       {"Valor Pis", "vlr_pis", 10, "#0.00", 0},
        {"% Cofins", "aliq_cofins", 9, "#0.00", 0}, {"Valor Cofins", "vlr_cofins", 11, "#0.00", 0},
        {"BC icms", "bc_icms", 11, "#0.00", 0},     {"% icms", "p_icms", 8, "#0.00", 0},
        {"Valor Icm", "vlr_icms", 10, "#0.00", 0},  {"% MVA", "p_mva", 8, "#0.00", 0},
        {"BC Icms ST", "bc_icms_st", 13, "#0.00", 0}, {"% Icms ST", "p_icms_st", 10, "#0.00", 0},
        {"Valor icms ST", "vlr_icms_st", 13, "#0.00", 0},
    };
    double x = kEsquerda;
    for (const C& c : colunas) {
        // The format doubles as the type mark: an empty one means text. It is dereferenced
        // directly, so an entry needs "" and never a null pointer.
        const bool numero = *c.formato != 0;
        // A number is anchored at its column's right edge less 0.5 mm, which keeps it off the next
        // column. Quant starts at kEsquerda + 94 and is 12 wide, so it aligns at kEsquerda + 105.5
        // and Unitário begins at kEsquerda + 106. Titles hold accents and are converted as UTF-8;
        // field names and formats are plain ASCII.
        b.colunas.push_back({QString::fromUtf8(c.titulo), QString::fromLatin1(c.campo), numero ? x + c.largura - 0.5 : x,
                             numero ? Align::Right : Align::Left, QString::fromLatin1(c.formato), c.caracteres});
        x += c.largura;
    }
    // The columns are tight: a product name of 20 characters has 22 mm, 1.1 mm for each, so larger
    // type needs wider columns or fewer characters.
    b.pontosTitulos = 5.5;
    b.pontosLinhas = 6;
    return imprimeBandas(QStringLiteral("Itens do XML"), {297, 210}, b, tblItensNota);
}
