#include "PaginasBoleto.h"

#include <finance/slips/rules/RemessaBoletos.h>

#include <QFileInfo>
#include <QImage>

namespace vk::boletos {

namespace {

using vk::report::Align;
using vk::report::Document;
using vk::report::FontSpec;

FontSpec fonte(double pontos, bool negrito = false)
{
    FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    f.family = QStringLiteral("DejaVu Sans");
    return f;
}

QString dataBR(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A field: its caption small at the box's top, its value below.
void campo(Document& doc, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
           Align alinha = Align::Left, bool negrito = false)
{
    doc.addBox(QRectF(x, y, w, h), 0.2);
    doc.addTextBox(QRectF(x + 0.8, y + 0.3, w - 1.6, 2.8), rotulo, fonte(5.5));
    doc.addTextBox(QRectF(x + 0.8, y + 2.9, w - 1.6, h - 3.0), valor, fonte(8, negrito), alinha, true);
}

// The bank's mark: its logo file when the shop has one, else its name.
void marca(Document& doc, double x, double y, const BoletoImpressao& b, const Beneficiario& ben)
{
    const QString logo = ben.pastaLogos.isEmpty() ? QString() : ben.pastaLogos + QLatin1Char('/') + QString::number(b.banco) + QStringLiteral(".png");
    QImage imagem;
    if (!logo.isEmpty() && QFileInfo::exists(logo) && imagem.load(logo))
        doc.addPicture(QRectF(x, y, 40, 8), imagem);
    else
        doc.addTextBox(QRectF(x, y + 1, 48, 7), NomeDoBanco(b.banco), fonte(12, true), Align::Left, true);
    doc.addRule(QPointF(x + 49, y), QPointF(x + 49, y + 8), 0.5);
    doc.addTextBox(QRectF(x + 50, y + 1, 20, 7), CodigoBancoComDigito(b.banco), fonte(13, true), Align::Center, true);
    doc.addRule(QPointF(x + 71, y), QPointF(x + 71, y + 8), 0.5);
}

} // namespace

std::vector<std::pair<double, double>> BarrasIntercalado2de5(const QString& digitos)
{
    static const char* const padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<std::pair<double, double>> barras;
    if (digitos.isEmpty() || digitos.size() % 2 != 0) return barras;
    for (const QChar c : digitos)
        if (!c.isDigit() || c.unicode() > '9') return barras;
    const double n = kBarraEstreitaMm, w = kBarraEstreitaMm * kRazaoLarga;
    double x = 0;
    const auto barra = [&](double largura) {
        barras.emplace_back(x, largura);
        x += largura;
    };
    // Start: narrow bar, narrow space, narrow bar, narrow space.
    barra(n);
    x += n;
    barra(n);
    x += n;
    for (int i = 0; i < digitos.size(); i += 2) {
        const char* pb = padroes[digitos.at(i).unicode() - '0'];
        const char* pe = padroes[digitos.at(i + 1).unicode() - '0'];
        for (int k = 0; k < 5; ++k) {
            barra(pb[k] == 'w' ? w : n);
            x += pe[k] == 'w' ? w : n;
        }
    }
    // Stop: wide bar, narrow space, narrow bar.
    barra(w);
    x += n;
    barra(n);
    return barras;
}

Document PaginasBoleto(const std::vector<BoletoImpressao>& boletos, const Beneficiario& ben, const QString& mensagem,
                       const QString& layoutCef, const QString& carteiraItau, const QString& carteiraBradesco)
{
    Document doc;
    doc.title = QStringLiteral("Boletos");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    const double x0 = 12, larg = 186, direita = 48;
    for (const BoletoImpressao& b : boletos) {
        doc.addPage();
        const QString nn = MontaNossoNumero(b.banco, b.NOSSONUMERO, layoutCef, carteiraItau, carteiraBradesco);
        const QString valor = ValorBR(b.VLR_PAR);
        const QString documento = b.Titulo + QLatin1Char('-') + QString::number(b.NRO_PAR);

        // The payer's receipt.
        double y = 12;
        marca(doc, x0, y, b, ben);
        doc.addTextBox(QRectF(x0 + 73, y + 2, larg - 73, 6), QStringLiteral("Recibo do Pagador"), fonte(9, true), Align::Right, true);
        y += 9;
        campo(doc, x0, y, larg - direita, 8, QStringLiteral("Beneficiário"), ben.nome + QStringLiteral("   CNPJ: ") + ben.cnpj);
        campo(doc, x0 + larg - direita, y, direita, 8, QStringLiteral("Vencimento"), dataBR(b.DATA_VEN), Align::Right, true);
        y += 8;
        campo(doc, x0, y, 50, 8, QStringLiteral("Agência/Código do Beneficiário"), ben.agenciaCodigo);
        campo(doc, x0 + 50, y, 44, 8, QStringLiteral("Nº do documento"), documento);
        campo(doc, x0 + 94, y, larg - direita - 94, 8, QStringLiteral("Nosso número"), nn);
        campo(doc, x0 + larg - direita, y, direita, 8, QStringLiteral("(=) Valor do documento"), valor, Align::Right, true);
        y += 8;
        campo(doc, x0, y, larg, 8, QStringLiteral("Pagador"), b.NOME_CLI);
        y += 8;
        doc.addTextBox(QRectF(x0, y + 1, larg, 4), QStringLiteral("Autenticação mecânica"), fonte(6), Align::Right);
        y += 8;
        if (!mensagem.trimmed().isEmpty()) {
            doc.addBox(QRectF(x0, y, larg, 22), 0.2);
            doc.addTextBox(QRectF(x0 + 1, y + 0.5, larg - 2, 3), QStringLiteral("INFORMATIVO"), fonte(6, true));
            doc.addTextBox(QRectF(x0 + 1, y + 4, larg - 2, 17), mensagem, fonte(8));
        }
        y += 26;
        for (double xx = x0; xx < x0 + larg; xx += 3) doc.addRule(QPointF(xx, y), QPointF(xx + 1.5, y), 0.2); // cut here
        y += 6;

        // The compensation form.
        marca(doc, x0, y, b, ben);
        doc.addTextBox(QRectF(x0 + 73, y + 1.5, larg - 73, 6), b.LINHADIGITAVEL, fonte(10.5, true), Align::Right, true);
        y += 9;
        const double esq = larg - direita;
        campo(doc, x0, y, esq, 9, QStringLiteral("Local de pagamento"), ben.localPagamento);
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Vencimento"), dataBR(b.DATA_VEN), Align::Right, true);
        y += 9;
        campo(doc, x0, y, esq, 9, QStringLiteral("Beneficiário"), ben.nome + QStringLiteral("   CNPJ: ") + ben.cnpj);
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Agência/Código do Beneficiário"), ben.agenciaCodigo, Align::Right);
        y += 9;
        const double c = esq / 5;
        campo(doc, x0, y, c, 9, QStringLiteral("Data do documento"), dataBR(b.DATA_EMI));
        campo(doc, x0 + c, y, c, 9, QStringLiteral("Nº do documento"), documento);
        campo(doc, x0 + 2 * c, y, c, 9, QStringLiteral("Espécie doc."), QStringLiteral("DM"));
        campo(doc, x0 + 3 * c, y, c, 9, QStringLiteral("Aceite"), QStringLiteral("N"));
        campo(doc, x0 + 4 * c, y, c, 9, QStringLiteral("Data processamento"), dataBR(b.DATA_EMI));
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Nosso número"), nn, Align::Right);
        y += 9;
        campo(doc, x0, y, c, 9, QStringLiteral("Uso do banco"), QString());
        campo(doc, x0 + c, y, c, 9, QStringLiteral("Carteira"), ben.carteira);
        campo(doc, x0 + 2 * c, y, c, 9, QStringLiteral("Espécie"), QStringLiteral("R$"));
        campo(doc, x0 + 3 * c, y, c, 9, QStringLiteral("Quantidade"), QString());
        campo(doc, x0 + 4 * c, y, c, 9, QStringLiteral("Valor"), QString());
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("(=) Valor do documento"), valor, Align::Right, true);
        y += 9;
        doc.addBox(QRectF(x0, y, esq, 45), 0.2);
        doc.addTextBox(QRectF(x0 + 0.8, y + 0.3, esq - 1.6, 2.8), QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
                       fonte(5.5));
        double yl = y + 4;
        for (const QString& l : b.L) {
            if (l.trimmed().isEmpty()) continue;
            doc.addTextBox(QRectF(x0 + 1, yl, esq - 2, 5), l, fonte(8), Align::Left, true);
            yl += 5.5;
        }
        const QStringList direitos{QStringLiteral("(-) Desconto / Abatimento"), QStringLiteral("(-) Outras deduções"),
                                   QStringLiteral("(+) Mora / Multa"), QStringLiteral("(+) Outros acréscimos"),
                                   QStringLiteral("(=) Valor cobrado")};
        for (int i = 0; i < direitos.size(); ++i) campo(doc, x0 + esq, y + 9 * i, direita, 9, direitos[i], QString());
        y += 45;
        doc.addBox(QRectF(x0, y, larg, 16), 0.2);
        doc.addTextBox(QRectF(x0 + 0.8, y + 0.3, 20, 2.8), QStringLiteral("Pagador"), fonte(5.5));
        doc.addTextBox(QRectF(x0 + 12, y + 0.8, larg - 14, 4.5), b.NOME_CLI + QStringLiteral("   CPF/CNPJ: ") + b.cnpj_cpf, fonte(8), Align::Left, true);
        doc.addTextBox(QRectF(x0 + 12, y + 5.5, larg - 14, 4.5), b.ENDERECO, fonte(8), Align::Left, true);
        doc.addTextBox(QRectF(x0 + 12, y + 10.2, larg - 14, 4.5), b.CIDADE, fonte(8), Align::Left, true);
        y += 16;
        doc.addTextBox(QRectF(x0, y + 0.5, larg, 3.5), QStringLiteral("Autenticação mecânica - Ficha de Compensação"), fonte(6),
                       Align::Right);
        y += 5;
        // The bar code: black bars drawn as filled boxes, so the print keeps its exact widths.
        const double xb = x0 + kZonaQuietaMm;
        for (const auto& [esquerda, largura] : BarrasIntercalado2de5(b.CODBARRA))
            doc.addBox(QRectF(xb + esquerda, y, largura, kAlturaBarrasMm), 0, Qt::black);
    }
    return doc;
}

} // namespace vk::boletos
