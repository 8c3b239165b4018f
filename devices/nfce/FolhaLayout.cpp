#include "devices/nfce/FolhaLayout.h"

namespace vk::dispositivos::layout {

void Folha::texto(double x, double y, const QString& t, double pontos, bool negrito, vk::report::Align a)
{
    vk::report::FontSpec f;
    f.family = QStringLiteral("Times New Roman");
    f.pointSize = pontos;
    f.bold = negrito;
    doc.addText({x, y}, t, f, a);
}

void Folha::regua(double y)
{
    doc.addRule({kEsquerda, y}, {direita(), y}, 0.2);
}

vk::Decimal decimal(const QVariantMap& linha, const QString& campo)
{
    for (auto it = linha.cbegin(); it != linha.cend(); ++it)
        if (it.key().compare(campo, Qt::CaseInsensitive) == 0) return valorDoTexto(it.value().toString());
    return {};
}

QString formata(const QVariant& valor, const QString& formato)
{
    const vk::Decimal v = valorDoTexto(valor.toString());
    if (formato == QLatin1String("#,##0.00")) return textoValor(v, 2, true);
    if (formato == QLatin1String("#,##0.000")) return textoValor(v, 3, true);
    if (formato == QLatin1String("#0.00")) return textoValor(v, 2);
    return valor.toString();
}

double cabecalhoEmpresa(Folha& f, double y, const DadosEmpresa& e, bool comNome)
{
    if (comNome) f.texto(kEsquerda, y, e.nome, 10, true);
    f.texto(kEsquerda, y + 4.5, e.endereco);
    f.texto(kEsquerda, y + 8, e.cidadeUf + QStringLiteral("  CEP: ") + e.cep);
    f.texto(kEsquerda, y + 11.5, QStringLiteral("Fone: ") + e.fone1 + QStringLiteral(" / ") + e.fone2);
    f.texto(kEsquerda, y + 15, QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie);
    f.texto(kEsquerda, y + 18.5, e.email, 7);
    return y + 23;
}

namespace {
QVariant campo(const QVariantMap& linha, const QString& nome)
{
    for (auto it = linha.cbegin(); it != linha.cend(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}
} // namespace

vk::report::Document imprimeBandas(const QString& titulo, QSizeF paginaMm, const Bandas& bandas,
                                   const std::vector<QVariantMap>& linhas)
{
    vk::report::Document doc;
    doc.title = titulo;
    doc.pageSizeMm = paginaMm;
    doc.marginsMm = {0, 0, 0, 0};
    Folha f{doc};
    const double fim = paginaMm.height() - 5 - bandas.alturaRodape;
    const auto cabecalhos = [&](double y) {
        if (bandas.cabecalho) y = bandas.cabecalho(f, y);
        for (const Coluna& c : bandas.colunas) f.texto(c.x, y, c.titulo, bandas.pontosTitulos, true, c.alinhamento);
        y += 4;
        f.regua(y);
        return y + 1;
    };
    const auto rodape = [&] {
        if (bandas.rodape) bandas.rodape(f, fim);
    };
    doc.addPage();
    double y = 5;
    if (bandas.titulo) y = bandas.titulo(f, y);
    y = cabecalhos(y);
    for (const QVariantMap& linha : linhas) {
        if (y + kLinha > fim) {
            rodape();
            doc.addPage();
            y = cabecalhos(5);
        }
        for (const Coluna& c : bandas.colunas) {
            QString t = formata(campo(linha, c.campo), c.formato);
            if (c.largura > 0) t = t.left(c.largura);
            f.texto(c.x, y, t, bandas.pontosLinhas, false, c.alinhamento);
        }
        y += kLinha;
    }
    if (bandas.resumo) {
        if (y + 20 > fim) {
            rodape();
            doc.addPage();
            y = 5;
        }
        bandas.resumo(f, y + 1);
    }
    rodape();
    return doc;
}

} // namespace vk::dispositivos::layout
