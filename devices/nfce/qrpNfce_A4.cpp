/*
 * Lays the receipt out as a paged document by drawing bands from top to bottom. A running position
 * y, in millimetres, is shared by the heading, the item rows and the two closing bands. A row or
 * closing band that would pass the bottom of the page first starts a new page under a fresh
 * heading. The caller fills the item table and the public texts and images before asking for
 * documento().
 */
#include "devices/nfce/qrpNfce_A4.h"

#include <devices/drivers/TextoCupom.h>
#include <platform/db/Field.h>

using vk::report::Align;

namespace {

// The layout is given in screen units of 96 to the inch.
constexpr double u(double unidades) { return unidades * 25.4 / 96.0; }
// These are millimetres, unlike the layout's units: 96 units become 25.4 mm, so the widest rule,
// 716 units, starts at 10 mm and ends at about 199.4 mm on the 210 mm page.
constexpr double kMargemEsquerda = 10;
constexpr double kMargemTopo = 10;
constexpr double kAlturaUtil = 297 - 2 * kMargemTopo;

vk::report::FontSpec arial(double pontos, bool negrito = false)
{
    vk::report::FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// Draws on the page at band coordinates (units from the band's top-left).
struct Banda {
    // Held by reference, so a Banda must not outlive the document it draws on.
    vk::report::Document& doc;
    // A copy of y taken when the Banda is made: once a page break or a finished band has moved y,
    // a new Banda is needed.
    double topo; // mm
    void texto(double x, double y, const QString& t, double pontos, Align a = Align::Left, bool negrito = false) const
    {
        doc.addText({kMargemEsquerda + u(x), topo + u(y)}, t, arial(pontos, negrito), a);
    }
    void caixa(double x, double y, double largura, double altura, const QString& t, double pontos,
               Align a = Align::Left) const
    {
        doc.addTextBox(QRectF(kMargemEsquerda + u(x), topo + u(y), u(largura), u(altura)), t, arial(pontos), a);
    }
    void reguaTopo(double x, double y, double largura) const
    {
        doc.addRule({kMargemEsquerda + u(x), topo + u(y)}, {kMargemEsquerda + u(x + largura), topo + u(y)}, 0.2);
    }
    void figura(double x, double y, double largura, double altura, const QImage& img) const
    {
        // Without a picture or a QR code its place simply stays blank; the positions around it do
        // not change.
        if (!img.isNull()) doc.addPicture(QRectF(kMargemEsquerda + u(x), topo + u(y), u(largura), u(altura)), img);
    }
};

// The price is written with three decimals first and falls back to two when the third is a zero:
// 3.459 keeps all three, 3.450 is shown with two.
QString unitario(const vk::Decimal& v)
{
    const QString tres = vk::dispositivos::textoValor(v, 3);
    return tres.endsWith(QLatin1Char('0')) ? vk::dispositivos::textoValor(v, 2) : tres;
}

} // namespace

TqrpNfce_A4::TqrpNfce_A4()
{
    using vk::db::FieldType;
    for (const char* f : {"cod_cli", "nro_ven", "nro_nota", "cod_mer"}) tblItensNfce.addField(QLatin1String(f), FieldType::Integer);
    tblItensNfce.addField(QStringLiteral("data_emi"), FieldType::Date);
    for (const char* f : {"qtd", "vlr_uni", "sub_tot", "Total_nota", "VLR_PRO"})
        tblItensNfce.addField(QLatin1String(f), FieldType::Float);
    tblItensNfce.addField(QStringLiteral("Nom_mer"), FieldType::String, 120);
    for (const char* f : {"Adc1", "Adc2", "Adc3", "Adc4", "adc5", "cod_bar"})
        tblItensNfce.addField(QLatin1String(f), FieldType::String, 60);
    tblItensNfce.addField(QStringLiteral("obs_geral"), FieldType::Memo);
    // Builds the table from the fields declared above, so a new field has to be added before this
    // call.
    tblItensNfce.CreateDataSet();
}

vk::report::Document TqrpNfce_A4::documento()
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Nfce");
    doc.pageSizeMm = {210, 297};
    // No margins here, because the positions drawn already include kMargemEsquerda and
    // kMargemTopo.
    doc.marginsMm = {0, 0, 0, 0};
    double y = 0;

    // Starts a page and leaves y just below the column titles, 146 units under the top margin, at
    // about 48.6 mm.
    const auto cabecalho = [&] {
        doc.addPage();
        y = kMargemTopo + u(4); // the page margin band
        Banda b{doc, y};
        b.figura(0, 0, 181, 78, imagemF);
        b.texto(200, 8, L1_end, 8, Align::Left, true);
        b.texto(200, 25, L2_end, 8);
        b.texto(200, 42, L3_end, 8);
        b.texto(200, 59, L4_end, 8);
        b.reguaTopo(0, 84, 716);
        b.texto(358, 88, QStringLiteral("DANFE NFC-E - Documento Auxiliar da Nota Fiscal Eletônica para Consumidor Final"), 7,
                Align::Center);
        b.texto(358, 100, QStringLiteral("Não permite aproveitamento de crédito de ICMS"), 7, Align::Center);
        b.texto(3, 125, QStringLiteral("Código"), 7);
        b.texto(91, 125, QStringLiteral("Descrição"), 7);
        b.texto(532, 125, QStringLiteral("Quantidade"), 7, Align::Right);
        b.texto(631, 125, QStringLiteral("Unitário"), 7, Align::Right);
        b.texto(716, 125, QStringLiteral("Sub_total"), 7, Align::Right);
        y += u(142);
    };
    // A band may end exactly on the limit of 287 mm. An item takes 14 units, about 3.7 mm, so 64
    // items fit under a heading and the 65th opens a new page.
    const auto cabe = [&](double altura) { return y + u(altura) <= kMargemTopo + kAlturaUtil; };

    cabecalho();
    auto& itens = tblItensNfce;
    // The loop moves the table's cursor, so the caller's row is remembered here and restored
    // afterwards.
    const vk::db::MemTable::Bookmark marca = itens.bookmark();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!cabe(14)) cabecalho();
        Banda b{doc, y};
        const auto numero = [&itens](const char* f) { return vk::Decimal::fromDouble(itens.FieldByName(QLatin1String(f)).AsFloat()); };
        b.caixa(2, 1, 79, 13, itens.FieldByName(QStringLiteral("cod_bar")).AsString(), 7);
        b.caixa(92, 1, 370, 13, itens.FieldByName(QStringLiteral("Nom_mer")).AsString(), 7);
        // Right-aligned numbers are given the right end of their column, written as left edge plus
        // width: 640 + 76 for the subtotal is 716, where the rules end.
        b.texto(467 + 64, 1, vk::dispositivos::textoQuantidade(numero("qtd")), 7, Align::Right);
        b.caixa(536, 1, 33, 13, itens.FieldByName(QStringLiteral("adc5")).AsString(), 7);
        b.texto(576 + 57, 1, unitario(numero("vlr_uni")), 7, Align::Right);
        b.texto(640 + 76, 1, vk::dispositivos::textoValor(numero("sub_tot"), 2), 7, Align::Right);
        y += u(14);
    }
    if (marca) itens.gotoBookmark(marca);

    // Band and boxes must change together: the boxes start 2 units down, so 2 + 108 stays within
    // 111 and 2 + 184 within 188.
    const double alturaTotais = vendaAPrazo ? 188 : 111;
    const double alturaMemos = vendaAPrazo ? 184 : 108;
    if (!cabe(alturaTotais)) cabecalho();
    {
        Banda b{doc, y};
        b.reguaTopo(0, 0, 716);
        b.caixa(1, 2, 368, alturaMemos, Impostos.join(QLatin1Char('\n')), 7);
        b.caixa(467, 2, 153, alturaMemos, MemoPg.join(QLatin1Char('\n')), 8, Align::Right);
        b.caixa(624, 2, 92, alturaMemos, Memovlr.join(QLatin1Char('\n')), 8, Align::Right);
        y += u(alturaTotais);
    }
    // The last band is kept on one page too: its boxes reach 61 + 64 = 125 of the 127 units
    // checked. y is not advanced after it, because nothing follows.
    if (!cabe(127)) cabecalho();
    {
        Banda b{doc, y};
        b.reguaTopo(0, 0, 716);
        b.caixa(1, 0, 368, 61, MemoAdc.join(QLatin1Char('\n')), 7);
        b.reguaTopo(1, 61, 368);
        b.caixa(1, 61, 368, 64, MemoCli.join(QLatin1Char('\n')), 7);
        b.texto(589, 2, QStringLiteral("Consulta via leitor de QR code"), 7, Align::Right);
        b.figura(594, 4, 95, 95, qrCodigo); // square, so the code keeps its shape
        b.texto(589, 71, QStringLiteral("Protocolo de autorização"), 7, Align::Right);
        b.texto(589, 87, Protocolo, 7, Align::Right);
    }
    return doc;
}
