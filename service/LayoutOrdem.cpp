/*
 * Draws a service order into a report Document, in millimetres, from data gathered beforehand.
 * dadosLayout() reads the order, customer and items; layoutOrdem() hands them to a Layout, whose
 * monta() fixes the page geometry and then runs the bands in print order. The bands share one
 * cursor, Folha::y: a band starts where the previous one stopped and moves it down, so their order
 * of calls matters. Page breaks are decided in monta(), before an item and before the summary.
 * layoutCompactoDuplo() takes a finished compact document and places its items twice on taller
 * pages.
 */
#include "LayoutOrdem.h"

#include <data/RecordApi.h>
#include <platform/os/Drives.h>

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <array>

namespace vk::os {

using vk::Decimal;
using vk::report::Align;
using vk::report::Document;
using vk::report::FontSpec;

namespace {

// Positions and heights given in pixels go through this factor: 100 px become about 26.46 mm.
constexpr double kPx = 25.4 / 96; // a design pixel in millimetres

// A missing column and a null value both come out as empty text, which Folha::campo() then skips.
QString texto(const QVariantMap& m, const char* c)
{
    return m.value(QLatin1String(c)).toString().trimmed();
}

// A date that counts as set: neither empty nor the engine's zero date 30/12/1899.
QString dataTexto(const QVariant& v)
{
    // A value that does not convert to a date gives an invalid QDate, and so empty text as well.
    const QDate d = v.toDate();
    if (!d.isValid() || d == QDate(1899, 12, 30)) return {};
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Relies on moedaReal() putting exactly three characters before the amount; a shorter prefix would
// cost digits, a longer one would leave a remnant.
QString milhar(const Decimal& v)
{
    return moedaReal(v).mid(3); // "R$ " off
}

// The empty check matters: without characters both counts are zero, and the comparison alone would
// turn an empty cell into a rule in linhaItem().
bool soSublinhado(const QString& s)
{
    return !s.isEmpty() && s.count(QLatin1Char('_')) == s.size();
}

FontSpec fonte(double pontos, bool negrito = false)
{
    FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// One layout being drawn: the page's printable area and the y reached.
struct Folha {
    Document doc;
    // Horizontal positions passed to the methods below are relative to esq, vertical ones to the
    // top edge of the sheet. The defaults suit a 210 x 297 mm sheet: 12.7 + 184.6 leaves 12.7 at
    // the right, and 297 - 284.3 leaves 12.7 at the bottom. monta() replaces them for the compact
    // layout.
    double esq = 12.7, larg = 184.6, topo = 12.7, fundo = 284.3;
    double y = 0;
    double pt = 7.5;    // the fields' size
    double linha = 4.0; // a field line's height

    // Draws nothing itself: the caller repeats cabecalho() after it, and must call it before the
    // first text so that there is a page to draw on.
    void pagina()
    {
        doc.addPage();
        y = topo;
    }
    // A text at x (millimetres from the left margin) on the line at y, cut at `largura` when given.
    void campo(double x, double yy, const QString& t, double largura = 0, bool negrito = false, double pontos = 0, Align a = Align::Left)
    {
        // Lets the bands pass missing values straight through without testing them first.
        if (t.isEmpty()) return;
        const FontSpec f = fonte(pontos > 0 ? pontos : pt, negrito);
        if (largura <= 0) {
            doc.addText(QPointF(esq + x, yy), t, f, a);
            return;
        }
        // x is the anchor of the text, not the box's left edge: with Right it is the right edge,
        // with Center the middle. A right-aligned text at x = 145 with a width of 17 gets a box
        // starting at 128.
        const double ax = a == Align::Right ? x - largura : a == Align::Center ? x - largura / 2 : x;
        doc.addTextBox(QRectF(esq + ax, yy, largura, linha + 0.3), t, f, a);
    }
    void rotulo(double x, double yy, const QString& t) { campo(x, yy, t, 0, true); }
    // A negative x1 stands for the full printable width, so regua(y) alone draws from margin to
    // margin.
    void regua(double yy, double x0 = 0, double x1 = -1) { doc.addRule(QPointF(esq + x0, yy), QPointF(esq + (x1 < 0 ? larg : x1), yy), 0.2); }
    // A picture kept in its proportions inside the box, centred across it.
    void imagem(const QRectF& caixa, const QImage& img)
    {
        // The size test also keeps the divisions below from dividing by zero.
        if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;
        // The smaller ratio makes both sides fit. A 400 x 200 picture in a 22 x 18 box has ratios
        // 0.055 and 0.09, so it is drawn 22 x 11 mm.
        const double escala = std::min(caixa.width() / img.width(), caixa.height() / img.height());
        const QSizeF t(img.width() * escala, img.height() * escala);
        // Spare width is split between both sides, while spare height stays below the picture,
        // which keeps the top of the box.
        doc.addPicture(QRectF(QPointF(esq + caixa.x() + (caixa.width() - t.width()) / 2, caixa.y()), t), img);
    }
};

struct Layout {
    ModeloLayout modelo;
    // Held by reference, so the caller's data must outlive this object; layoutOrdem() builds and
    // uses it within a single call.
    const DadosLayout& d;
    OpcoesLayout o;
    Folha f;

    bool compacto() const { return modelo == ModeloLayout::Compacto; }
    // The orcamento option counts for the compact model alone; with ModeloLayout::Ordem it changes
    // nothing.
    bool orcamento() const { return modelo == ModeloLayout::Orcamento || (compacto() && o.orcamento); }
    QString campo(const char* c) const { return texto(d.ordem, c); }
    // QVariantMap lookups are case sensitive, so the keys are scanned instead. The first match in
    // key order wins, and an absent column gives empty text.
    QString cli(const char* c) const
    {
        for (auto it = d.cliente.begin(); it != d.cliente.end(); ++it)
            if (it.key().compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return it.value().toString().trimmed();
        return {};
    }

    // Runs once, on the first page, and leaves f.y where cabecalho() begins.
    void titulo()
    {
        if (compacto()) {
            f.campo(f.larg / 2, f.y, orcamento() ? QString::fromUtf8("Orçamento") : QString::fromUtf8("Ordem de Serviço"), 0, true, 10, Align::Center);
            f.y += 5.5;
            return;
        }
        f.campo(f.larg / 2, f.y, orcamento() ? QString::fromUtf8("ORÇAMENTO") : QString::fromUtf8("ORDEM DE SERVIÇO"), 0, true, 11, Align::Center);
        if (d.logoGrande) {
            // The box is 120 mm wide around the centre. It starts 5.5 mm down and is about 19.96
            // mm high, which ends it 1 mm above the 26.46 mm step of the next line. That step is
            // taken even when the logo is null.
            f.imagem(QRectF(f.larg / 2 - 60, f.y + 5.5, 120, 100 * kPx - 6.5), d.logo);
            f.y += 100 * kPx;
        } else {
            f.y += 17 * kPx + 1;
        }
    }

    // The shop, the order's number and dates, its status (column header, every page).
    void cabecalho()
    {
        const EmpresaLayout& e = d.empresa;
        // The compact layout keeps the small logo whatever logoGrande says, because titulo()
        // returns before drawing the big one there.
        const bool logoPequeno = compacto() || !d.logoGrande;
        if (logoPequeno) f.imagem(QRectF(0, f.y, 22, 18), d.logo);
        // With the big logo the shop's texts take the room of the small one.
        const double desloca = logoPequeno && !d.logo.isNull() ? 24 : 0;
        const double escala = logoPequeno && !d.logo.isNull() ? 0.85 : 1;
        // Converts a design column to millimetres. Beside a small logo the columns move 24 mm
        // right and shrink to 85 %: px(240) is about 78 mm there and 63.5 mm without the logo.
        auto px = [&](int p) { return desloca + p * kPx * escala; };
        const double l = f.linha;
        const double y = f.y;
        f.campo(px(16), y, e.nome, px(449) + 20 - px(16), true, f.pt + 2);
        // First of the lines under the shop's name; the shop's texts, the dates at the right and
        // the status all count their rows from here.
        const double y1 = y + l + 0.5;
        f.campo(px(16), y1, e.endereco, px(240) - px(16) - 1);
        f.campo(px(240), y1, e.cidadeUf, px(380) - px(240) - 1);
        f.campo(px(380), y1, e.fone1, 22);
        f.campo(px(16), y1 + l, e.bairro, px(240) - px(16) - 1);
        f.campo(px(430), y1 + l, e.cep, 20);
        f.campo(px(16), y1 + 2 * l, QStringLiteral("CNPJ:"), 0, false, f.pt - 1.5);
        f.campo(px(40), y1 + 2 * l, e.cnpj, px(240) - px(40) - 1);
        f.campo(px(240), y1 + 2 * l, QStringLiteral("IE:"), 0, false, f.pt - 1.5);
        f.campo(px(255), y1 + 2 * l, e.ie, px(430) - px(255) - 1);
        f.campo(px(430), y1 + 2 * l, e.fax, 22);
        f.campo(px(16), y1 + 3 * l, e.email, px(449) - px(16) - 1);
        f.campo(px(449), y1 + 3 * l, e.fone2, 22);

        // The order's number and dates at the right.
        const double rx = f.larg - 42, vx = rx + 15;
        f.rotulo(rx, y, QString::fromUtf8("Número:"));
        f.campo(vx, y, campo("COD_ORD"), 0, true, f.pt + 1);
        const QString data = dataTexto(d.ordem.value(QStringLiteral("DATA_ORD")));
        f.rotulo(rx, y1, QStringLiteral("Data:"));
        // The order gives the hour a row of its own. The other models join it to the date, which
        // frees that row for the validity of a quotation; trimming removes the gap when either
        // part is missing.
        if (modelo == ModeloLayout::Ordem) {
            f.campo(vx, y1, data);
            f.rotulo(rx, y1 + l, QStringLiteral("Hora:"));
            f.campo(vx, y1 + l, campo("HORA_ABE"));
        } else {
            f.campo(vx, y1, (data + QStringLiteral("  ") + campo("HORA_ABE")).trimmed());
            if (orcamento()) {
                f.rotulo(rx, y1 + l, QStringLiteral("Validade:"));
                f.campo(vx, y1 + l, dataTexto(d.ordem.value(QStringLiteral("DATA_VENC"))));
            }
        }
        // The compact layout's status stays blank.
        if (!compacto()) f.campo(f.larg, y1 + 4 * l, statusLayout(d.ordem.value(QStringLiteral("STATUS_ORD")).toInt(), campo("COD_FICHA")), 0, true, 0, Align::Right);
        // The fifth row on full pages is the status line. There y1 is y + 4.5, so the rule falls
        // at y + 25 and the next band starts at y + 26.
        f.y = y1 + (compacto() ? 4 : 5) * l + 0.5;
        f.regua(f.y);
        f.y += 1;
    }

    // The customer, the product and the photo (one band per order).
    void detalhe()
    {
        // f.y stays at the top of the band while the local y walks down the rows; the photo's
        // height is measured against it at the end.
        const double l = f.linha;
        double y = f.y;
        const bool comFoto = !d.foto.isNull();
        if (comFoto) f.imagem(QRectF(f.larg - 36, y, 36, compacto() ? 26 : 36), d.foto);
        const double dir = comFoto ? f.larg - 38 : f.larg; // where the texts end
        const double c2 = compacto() ? 70 : 60, c3 = compacto() ? 112 : 100;
        // Caption at x and value dx further on, cut 1 mm before `ate`. For the customer on a full
        // page that is 100 - 0 - 13 - 1 = 86 mm. A result of zero or less would mean no cut at all
        // in Folha::campo().
        auto par = [&](double x, double yy, const QString& rot, double dx, const QString& valor, double ate) {
            f.rotulo(x, yy, rot);
            f.campo(x + dx, yy, valor, ate - x - dx - 1);
        };
        par(0, y, QStringLiteral("Cliente:"), 13, (cli("CODIGO") + QStringLiteral(" - ") + cli("NOME")), c3);
        const QString previsao = dataTexto(d.ordem.value(QStringLiteral("DATA_PREV_SERV")));
        // The caption is left out together with an unset date, unlike the captions drawn through
        // par(), which stay.
        if (!previsao.isEmpty() && !compacto()) {
            f.rotulo(c3, y, QString::fromUtf8("Previsão de atendimento:"));
            f.campo(c3 + 35, y, previsao);
        }
        y += l;
        par(0, y, QString::fromUtf8("Descrição:"), 17, campo("DES_ORD"), dir);
        y += l;
        par(0, y, QString::fromUtf8("Endereço:"), 16.5, cli("ENDERECO"), c3);
        par(c3, y, QStringLiteral("Bairro:"), 11, cli("BAIRRO"), dir);
        y += l;
        par(0, y, QStringLiteral("Cidade:"), 12, cli("CIDADE"), c2);
        // dadosLayout() selects UF under the name ESTADO; the fallback serves a customer map that
        // carries UF itself.
        par(c2, y, QStringLiteral("UF:"), 6, cli("ESTADO").isEmpty() ? cli("UF") : cli("ESTADO"), c3);
        par(c3, y, QStringLiteral("Cep:"), 8, cli("CEP"), dir);
        y += l;
        // The two documents are tested differently: J picks CNPJ and anything else CPF, while F
        // picks IDENTIDADE and anything else IE. A blank TIPOCLI therefore prints CPF and IE.
        const bool juridica = cli("TIPOCLI") == QLatin1String("J");
        par(0, y, QStringLiteral("Cpf / Cnpj:"), 17, juridica ? cli("CNPJ") : cli("CPF"), c2);
        par(c2, y, QStringLiteral("IE / RG:"), 13, cli("TIPOCLI") == QLatin1String("F") ? cli("IDENTIDADE") : cli("IE"), dir);
        y += l;
        par(0, y, QStringLiteral("Telefone:"), 15, (cli("FONE1") + QStringLiteral("  ") + cli("FONE2")).trimmed(), c2);
        par(c2, y, QStringLiteral("Fax:"), 7, (cli("FAX1") + QStringLiteral("  ") + cli("FAX2")).trimmed(), c3);
        par(c3, y, QStringLiteral("Celular:"), 13, cli("CELULAR"), dir);
        y += l;
        if (!compacto()) {
            par(0, y, QStringLiteral("Email:"), 11, cli("EMAIL"), c3);
            par(c3, y, QStringLiteral("Contato:"), 13, cli("CONTATO"), dir);
            y += l;
        }
        // The product's captions only where it has data.
        auto produto = [&](double x, double yy, const QString& rot, double dx, const char* coluna, double ate) {
            const QString v = campo(coluna);
            // Only the drawing is skipped. The rows below still advance y, so a missing product
            // leaves blank lines and the band keeps its height.
            if (v.isEmpty()) return;
            par(x, yy, rot, dx, v, ate);
        };
        produto(0, y, QStringLiteral("Produto:"), 14, "NOM_VEI", c3);
        produto(c3, y, QString::fromUtf8("Nº de Serie:"), 20, "NRO_SERIE", dir);
        y += l;
        produto(0, y, QStringLiteral("Marca:"), 11, "MARCA", c3);
        produto(c3, y, QStringLiteral("Modelo:"), 12, "MODELO", dir);
        y += l;
        const QString obs = campo("OBS");
        if (!obs.isEmpty()) {
            f.rotulo(0, y, QString::fromUtf8("Observações:"));
            // Goes straight to the document, which knows nothing of the left margin, so f.esq is
            // added here. The box holds two lines and ends at dir - 1.
            f.doc.addTextBox(QRectF(f.esq + 21, y, dir - 22, 2 * l + 0.3), obs, fonte(f.pt));
            y += 2 * l;
        }
        // Keeps the closing rule below the photo. On a full page without observations the nine
        // rows take 36 mm, and the photo with its gap needs 37, so the photo decides.
        if (comFoto) y = std::max(y, f.y + (compacto() ? 26 : 36) + 1);
        f.y = y + 1;
        f.regua(f.y);
        f.y += 1;
    }

    // The item list's columns: left edge and width, in the layout's width.
    struct Col {
        double x, w;
        Align a;
    };
    // The order of the entries must match the texts in linhaItem(), which pairs them by index.
    std::array<Col, 6> colunas() const
    {
        // 1 on a full page; 198 / 184.6, about 1.073, on the compact one, which brings the last
        // column's right edge from 184.6 to 198.
        const double k = f.larg / 184.6;
        return {Col{0, 38 * k, Align::Left}, Col{39 * k, 17 * k, Align::Left}, Col{57 * k, 70 * k, Align::Left},
                Col{128 * k, 17 * k, Align::Right}, Col{146 * k, 19 * k, Align::Right}, Col{166 * k, 18.6 * k, Align::Right}};
    }

    // Draws at f.y without checking for room; monta() does that before the call.
    void linhaItem(const LinhaItem& i)
    {
        const auto cols = colunas();
        const QString t[6] = {i.coluna1, i.ncm, i.descricao, i.quantidade, i.unitario, i.subTotal};
        const double yy = f.y;
        for (int c = 0; c < 6; ++c) {
            if (o.producao && c >= 4) continue; // the production copy has no values
            const Col& k = cols[size_t(c)];
            // A cell holding just underscores becomes a drawn rule across its column, so its width
            // no longer depends on the font.
            if (soSublinhado(t[c])) {
                f.regua(yy + f.linha - 1, k.x, k.x + k.w);
                continue;
            }
            f.campo(k.a == Align::Right ? k.x + k.w : k.x, yy, t[c], k.w, false, f.pt - 0.5, k.a);
        }
        // Rows sit closer than the other lines: 3.6 mm apart on full pages, 2.9 mm on the compact
        // one.
        f.y += f.linha - 0.4;
    }

    // Expects f.y to leave enough room on the page, since nothing below breaks to a new one. The
    // positions must stay within alturaResumoPx(): an order's last signature line ends about 47.4
    // mm down, inside its 185 px, or 48.9 mm.
    void resumo()
    {
        const double altura = alturaResumoPx(modelo, d.comRodape) * kPx;
        const double l = f.linha;
        const double y = f.y + 1;
        const bool ordem = !orcamento();
        const double meio = compacto() ? 118 : 110; // the right column
        auto par = [&](double yy, const QString& rot, double dx, const QString& valor) {
            f.rotulo(0, yy, rot);
            f.campo(dx, yy, valor, meio - dx - 2);
        };
        par(y, QString::fromUtf8("Condições de Pagamento:"), 40, d.condicao);
        par(y + l, QStringLiteral("Garantia:"), 15, d.garantia);
        // The compact layout prints the caption without a date.
        f.rotulo(0, y + 2 * l, QStringLiteral("Data de Saida:"));
        if (!compacto()) f.campo(23, y + 2 * l, dataTexto(d.ordem.value(QStringLiteral("DATA_FEC"))));
        // One line here, whereas detalhe() gives the same text two.
        par(y + 3 * l, QString::fromUtf8("Observações:"), 21, campo("OBS"));

        // The discount or surcharge and the total at the right.
        const Decimal acre = decimalOf(d.ordem.value(QStringLiteral("DESC_ACRE"))).value_or(Decimal());
        const double fimRotulo = f.larg - 26;
        // A zero or unreadable value prints neither caption nor amount; otherwise the sign picks
        // the surcharge's caption or the discount's.
        if (!o.producao && !acre.isZero()) {
            f.campo(fimRotulo, y, acre.sign() > 0 ? d.descricaoAcrescimo : QStringLiteral("     Desconto:"), 0, false, 0, Align::Right);
            f.campo(f.larg, y, milhar(acre), 0, false, 0, Align::Right);
        }
        const QString legenda = compacto() ? (orcamento() ? QString::fromUtf8("Total do Orçamento") : QString::fromUtf8("Total da ordem de serviço"))
                                           : (orcamento() ? QString::fromUtf8("Total do orçamento: ") : QString::fromUtf8("Total da ordem de serviço:"));
        // The caption also appears on the production copy; just the amount beside it is withheld.
        f.campo(fimRotulo, y + l, legenda.trimmed(), 0, true, f.pt + 1, Align::Right);
        if (!o.producao) f.campo(f.larg, y + l, milhar(decimalOf(d.ordem.value(QStringLiteral("TOT_ORD"))).value_or(Decimal())), 0, true, f.pt + 1, Align::Right);
        f.rotulo(meio, y + 2 * l, QStringLiteral("Forma de Pagamento:"));
        if (!o.producao)
            f.doc.addTextBox(QRectF(f.esq + meio, y + 3 * l, f.larg - meio, 2.5 * l), campo("MEMO_FORMA_PAG"), fonte(f.pt - 1.5));

        double yy = y + 4 * l + 1;
        // The fixed-width family lines characters up from one text row to the next, and dropping
        // the carriage returns leaves the line feeds as the breaks.
        if (modelo == ModeloLayout::Ordem && !o.producao && !d.textoParcelas.isEmpty()) {
            FontSpec fixa = fonte(f.pt - 1);
            fixa.family = vk::report::defaultFixedFamily();
            QString parcelas = d.textoParcelas;
            parcelas.remove(QLatin1Char('\r'));
            f.doc.addTextBox(QRectF(f.esq, yy, 695 * kPx, 47 * kPx), parcelas, fixa);
        }
        // The 47 px, about 12.4 mm, are reserved even when no instalments were drawn, so the
        // signature of an order keeps its place.
        if (modelo == ModeloLayout::Ordem) yy += 47 * kPx;
        f.campo(0, yy + 1, d.empresa.cidadeUf + QStringLiteral("   ____/____/________"));
        if (compacto()) {
            f.campo(f.larg - 80, yy + 1, QStringLiteral("_______________________________________________"));
            f.campo(f.larg - 80, yy + 1 + l, QStringLiteral("NOME E ASSINATURA DO CLIENTE"));
        } else if (ordem) {
            f.campo(0, yy + 2 + 2 * l, QStringLiteral("_____________________________________"));
            f.campo(0, yy + 2 + 3 * l, QStringLiteral("Nome e Assinatura do cliente                      Cpf: _______._______._______-______"));
        } else {
            f.campo(0, yy + 2 + 2 * l, QStringLiteral("_______________________________________________"));
            f.campo(0, yy + 2 + 3 * l, QStringLiteral("                  NOME E ASSINATURA DO CLIENTE"));
        }
        // The footer text: the full pages' band grows for it, the compact's keeps its height.
        if (d.comRodape) {
            const double base = alturaResumoPx(modelo, false) * kPx;
            // On full pages the footer gets what the band grew by, for an order 270 - 185 = 85 px
            // or about 22.5 mm. The compact one gets whatever is left down to fundo, which may be
            // nothing.
            const double h = compacto() ? std::max(0.0, f.fundo - (y + base)) : altura - base;
            f.doc.addTextBox(QRectF(f.esq, y + base, f.larg, h), d.rodape, fonte(f.pt - 1));
        }
        f.y = y + altura;
    }

    // The geometry comes first because the margins and the first page's starting y are taken from
    // it. Title and detail are drawn once; pages added later begin with the header alone.
    Document monta()
    {
        if (compacto()) {
            f.doc.pageSizeMm = QSizeF(210, 148);
            f.esq = 6;
            f.larg = 198;
            f.topo = 5;
            f.fundo = 143;
            f.pt = 6.5;
            f.linha = 3.3;
        }
        // Right and bottom margins follow from the printable area: for the compact page 210 - 6 -
        // 198 = 6 and 148 - 143 = 5.
        f.doc.marginsMm = QMarginsF(f.esq, f.topo, 210 - f.esq - f.larg, f.doc.pageSizeMm.height() - f.fundo);
        f.doc.title = orcamento() ? QString::fromUtf8("Orçamento") : QString::fromUtf8("Ordem de Serviço");
        f.pagina();
        titulo();
        cabecalho();
        detalhe();
        for (const LinhaItem& i : d.itens) {
            if (f.y + f.linha > f.fundo) {
                f.pagina();
                cabecalho();
            }
            linhaItem(i);
        }
        // The 1 mm is the gap resumo() leaves above itself. An order without footer needs about
        // 49.9 mm, so it moves to a new page once f.y passes 234.35. The compact footer is not
        // counted, as it takes only leftover room.
        if (f.y + 1 + alturaResumoPx(modelo, compacto() ? false : d.comRodape) * kPx > f.fundo) {
            f.pagina();
            cabecalho();
        }
        resumo();
        // A member is not moved implicitly on return; the explicit move avoids copying the pages
        // and leaves this Layout spent.
        return std::move(f.doc);
    }
};

// Works on its own copy, so the source page stays as it was. A kind of item not listed here would
// come back unmoved; a new one drawn by the layouts needs a branch.
vk::report::Item deslocado(vk::report::Item item, double dy)
{
    using namespace vk::report;
    if (auto* t = std::get_if<TextItem>(&item)) t->yMm += dy;
    else if (auto* r = std::get_if<RuleItem>(&item)) {
        r->fromMm.ry() += dy;
        r->toMm.ry() += dy;
    } else if (auto* b = std::get_if<BoxItem>(&item)) b->rectMm.translate(0, dy);
    else if (auto* p = std::get_if<PictureItem>(&item)) p->rectMm.translate(0, dy);
    else if (auto* c = std::get_if<TextBoxItem>(&item)) c->rectMm.translate(0, dy);
    return item;
}

} // namespace

QString statusLayout(int status, const QString& ficha)
{
    static const char* const nomes[] = {"Status: Orçamento", "Status: Em Serviço", "Status: Pronto", "Status: Faturada",
                                        "Status: Garantia em Andamento", "Status: Garantia Pronta"};
    // Status 1 to 6 maps to index 0 to 5. Anything else, such as the 0 of a missing column, gives
    // no status text, though the file card can still follow.
    QString s = status >= 1 && status <= 6 ? QString::fromUtf8(nomes[status - 1]) : QString();
    if (!ficha.trimmed().isEmpty()) s += QStringLiteral("  Ficha: ") + ficha.trimmed();
    return s;
}

// The compact model shares the quotation's heights. monta() uses the result to break the page and
// resumo() to place the footer, so a change here moves both.
int alturaResumoPx(ModeloLayout modelo, bool comRodape)
{
    if (modelo == ModeloLayout::Ordem) return comRodape ? 270 : 185;
    return comRodape ? 230 : 150;
}

bool carregaImagem(const QString& arquivo, QImage& imagem, QString& erro)
{
    // Cleared first, so an empty name cannot leave an earlier picture in place.
    imagem = QImage();
    if (arquivo.trimmed().isEmpty()) return true;
    QImageReader leitor(vk::os::localPath(arquivo.trimmed()));
    // Applies the orientation stored in the file, so a photo taken with the camera turned comes
    // out upright.
    leitor.setAutoTransform(true);
    if (leitor.read(&imagem)) return true;
    erro = QString::fromUtf8("Não foi possível carregar a imagem \"%1\".").arg(arquivo.trimmed());
    return false;
}

// Company, pictures, footer, surcharge caption and instalments keep their defaults here and are
// for the caller to fill in.
DadosLayout dadosLayout(RecordApi& m, RecordApi& clientes, int ordem, const AjustesImpressao& a)
{
    DadosLayout d;
    d.ordem = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), ordem}});
    // An unknown order returns at once with an empty row, which is how the caller can tell, and
    // without reading customer or items.
    if (d.ordem.isEmpty()) return d;
    d.cliente = clientes.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), d.ordem.value(QStringLiteral("COD_CLI")).toInt()}},
                                       QStringLiteral("CIDADE, CODIGO, NOME, ENDERECO, BAIRRO, CEP, FONE1, FONE2, FAX1, FAX2, CELULAR, CNPJ, IE, TIPOCLI, "
                                                      "CPF, IDENTIDADE, EMAIL, CONTATO, FANTASIA, UF AS ESTADO"));
    d.itens = itensDoLayout(m, ordem, a);
    // CR LF stands first in the pattern so that it counts as one break and not two. Index 0 is
    // passed over: "a", "b", "c" on three lines give condition "b" and guarantee "c". A missing
    // line gives empty text.
    const QStringList acess = d.ordem.value(QStringLiteral("ACESS_ORD")).toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    d.condicao = acess.value(1).trimmed();
    d.garantia = acess.value(2).trimmed();
    return d;
}

Document layoutOrdem(ModeloLayout modelo, const DadosLayout& d, const OpcoesLayout& o)
{
    Layout l{modelo, d, o, {}};
    return l.monta();
}

// The compact layout is run once and its items are reused, so both halves are identical.
Document layoutCompactoDuplo(const DadosLayout& d, bool orcamento)
{
    OpcoesLayout o;
    o.orcamento = orcamento;
    const Document copia = layoutOrdem(ModeloLayout::Compacto, d, o);
    Document dupla;
    dupla.title = copia.title;
    dupla.pageSizeMm = QSizeF(210, 297);
    dupla.marginsMm = copia.marginsMm;
    // Half of 297 mm. The compact page is 148 mm high, so a text at 5 mm appears again at 153.5,
    // below the rule.
    const double metade = 148.5;
    for (const vk::report::Page& p : copia.pages) {
        // The reference is used only until the next addPage(), which may relocate the pages.
        vk::report::Page& nova = dupla.addPage();
        for (const vk::report::Item& i : p.items) nova.items.push_back(i);
        // The separator: its top edge drawn as a rule between the copies.
        nova.items.emplace_back(vk::report::RuleItem{QPointF(copia.marginsMm.left(), metade), QPointF(210 - copia.marginsMm.right(), metade), 0.2});
        for (const vk::report::Item& i : p.items) nova.items.push_back(deslocado(i, metade));
    }
    return dupla;
}

} // namespace vk::os
