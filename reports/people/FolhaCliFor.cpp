/*
 * Works out the geometry of the customer and supplier address-label sheet and runs the label job
 * on it. layoutCliFor starts from fixed design values, lets five settings replace some of them and
 * derives the band width last. emiteEtiquetas asks for that layout first, then writes the queue in
 * an operation and builds the sheet from the queue it reads back. The order matters: a bad setting
 * ends the run before the queue is touched, and the read comes after the write is done.
 */
#include "FolhaCliFor.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <registers/labels/rules/EtiquetasA4.h>
#include <registers/labels/rules/FilaEtiquetas.h>


namespace vk::relatorios::cadastros {

namespace {

double mmDePixels(double px)
{
    return px * 25.4 / 96.0;
}

} // namespace

std::optional<vk::etiquetas::LayoutFolha> layoutCliFor(const LeConfiguracao& config, QString* erro)
{
    using vk::etiquetas::CampoFolha;
    vk::etiquetas::LayoutFolha l;
    l.nome = QStringLiteral("TqrpEtiqueta_Cli_For.prnEtiqueta");
    l.titulo = QStringLiteral("Etiquetas");
    l.paginaMm = QSizeF(210, 297);
    l.margensMm = QMarginsF(12, 15, 12, 15);
    l.colunas = 3;
    l.espacoColunas = 0;
    l.altura = mmDePixels(105);
    for (int i = 0; i < 5; ++i) {
        CampoFolha c;
        c.tipo = CampoFolha::Tipo::Linha;
        c.linha = i + 1;
        c.familia = QStringLiteral("Times New Roman");
        c.pontos = 8;
        c.esquerda = mmDePixels(5);
        // The tops fall at 8, 25, 42, 59 and 76 px, so the fifth line ends at 93 px, inside the
        // default band of 105 px.
        c.topo = mmDePixels(8 + 17 * i);
        c.altura = mmDePixels(17);
        l.campos.push_back(c);
    }
    struct Ajuste {
        const char* chave;
        const char* legenda;
        bool inteiro;
    };
    const Ajuste ajustes[] = {{"edtColunasET", "Número de colunas", true},
                              {"edtAlturaET", "Altura da etiqueta", false},
                              {"edtLeft", "Margem a esquerda", false},
                              {"edtTop", "Margem acima", false},
                              {"edtSpace", "Espaço entre colunas", false}};
    for (const Ajuste& a : ajustes) {
        const QString texto = config(QString::fromLatin1(a.chave)).trimmed();
        if (texto.isEmpty())
            continue;
        double v = 0;
        if (a.inteiro) {
            const auto n = inteiroDigitado(texto);
            if (!n) {
                if (erro)
                    *erro = QString::fromUtf8("A configuração \"%1\" das etiquetas de clientes e fornecedores não é um número inteiro: %2")
                                .arg(QString::fromUtf8(a.legenda), texto);
                return std::nullopt;
            }
            // Zero or a negative count becomes one column, which keeps the width division below
            // from dividing by zero.
            l.colunas = std::max(1, *n);
            continue;
        }
        bool ok = false;
        // Both "12,5" and "12.5" are read as 12.5. A thousands point beside a comma, as in
        // "1.234,5", leaves two points and is refused.
        v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || v < 0) {
            if (erro)
                *erro = QString::fromUtf8("A configuração \"%1\" das etiquetas de clientes e fornecedores não é um número: %2")
                            .arg(QString::fromUtf8(a.legenda), texto);
            return std::nullopt;
        }
        // A key added to the table needs its own branch here, since the last else takes whatever
        // is not named as the space between columns.
        const QString chave = QString::fromLatin1(a.chave);
        if (chave == QLatin1String("edtAlturaET"))
            l.altura = mmDePixels(v);
        else if (chave == QLatin1String("edtLeft"))
            l.margensMm.setLeft(mmDePixels(v));
        else if (chave == QLatin1String("edtTop"))
            l.margensMm.setTop(mmDePixels(v));
        else
            l.espacoColunas = mmDePixels(v);
    }
    // The band's width: the page between the margins shared by the columns.
    l.largura = (l.paginaMm.width() - l.margensMm.left() - l.margensMm.right() - (l.colunas - 1) * l.espacoColunas) / l.colunas;
    return l;
}

QString emiteEtiquetas(const Contexto& ctx, TdtmAplicativo& api, const std::vector<Etiqueta>& fila,
                       const std::function<void(const vk::report::Document&)>& mostra, QWidget* pai)
{
    QString erro;
    const auto folha = layoutCliFor([&ctx](const QString& k) { return ctx.configuracao().Busca_Valor_Referencia(k); }, &erro);
    if (!folha)
        return erro;
    try {
        // The operation lives inside this block, so it is over before the queue is read back. A
        // queue held elsewhere arrives as FilaEmUso and becomes the returned message.
        Operacao op(ctx);
        gravaEtiquetas(op.aplicativo(), fila);
        // A false result ends the run with an empty string, which both windows take as nothing to
        // report.
        if (!Tger_uteis::gravou(op))
            return {};
    } catch (const vk::etiquetas::FilaEmUso& e) {
        return e.mensagem();
    }
    const vk::report::Document doc = vk::etiquetas::montaFolha(*folha, vk::etiquetas::leEtiquetasMrg(api), {});
    if (mostra) {
        mostra(doc);
        return {};
    }
    vk::report::PreviewWindow previa(doc, pai);
    previa.setWindowTitle(doc.title);
    vk::ui::execModal(previa);
    return {};
}

} // namespace vk::relatorios::cadastros
