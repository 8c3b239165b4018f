/*
 * Produces equipment labels in three stages: an order becomes six text lines, a job stores those
 * lines in ETIQUETAMRG, and the stored rows are laid out on A4 sheets. The table is the link
 * between the stages, with ESTACAO_OS separating the workstations and CT_LIN keeping the position
 * on the sheet. Blank positions are stored as ordinary rows with a marker text, so the layout can
 * skip them and still count them.
 */
#include "EtiquetasOS.h"

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QRegularExpression>

namespace vk::os {

namespace {

const QString kNaoGravadas = QString::fromUtf8("As etiquetas não foram gravadas, favor tentar novamente.");

QVariant valor(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t.left(70)); // an empty value is not written
}

} // namespace

EtiquetaOS etiquetaBranca()
{
    EtiquetaOS e;
    // The third text must stay equal to kBrancoEtiqueta, because EtiquetaOS::branca() compares
    // linhas[2] with it; otherwise blank positions would print as labels.
    const char* b[] = {"0", "0000", "em Branco", "0", "0", "0"};
    for (int i = 0; i < 6; ++i) e.linhas[i] = QLatin1String(b[i]);
    return e;
}

EtiquetaOS etiquetaDaOrdem(TdtmAplicativo& m, TdtmReceber& r, int codOrdem)
{
    EtiquetaOS e;
    const QVariantMap o = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), codOrdem}},
                                          QStringLiteral("COD_ORD, DATA_ORD, COD_CLI, NRO_SERIE, DES_SER"));
    // An unknown order gives six empty lines, which is not the same as a blank position: branca()
    // is false for it.
    if (o.isEmpty()) return e;
    const QDate data = o.value(QStringLiteral("DATA_ORD")).toDate();
    e.linhas[0] = QString::number(codOrdem) + QStringLiteral(" - ") + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    const QVariantMap c = r.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                          {{QStringLiteral("c"), o.value(QStringLiteral("COD_CLI"))}}, QStringLiteral("NOME, FONE1"));
    e.linhas[1] = c.value(QStringLiteral("NOME")).toString().trimmed();
    e.linhas[2] = c.value(QStringLiteral("FONE1")).toString().trimmed();
    e.linhas[3] = o.value(QStringLiteral("NRO_SERIE")).toString().trimmed();
    // The two-character break comes first in the pattern so that "A\r\nB" splits into "A" and "B";
    // tried as single characters it would leave an empty second line. With fewer than two lines,
    // value() gives an empty text.
    const QStringList servicos = o.value(QStringLiteral("DES_SER")).toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    e.linhas[4] = servicos.value(0).left(70);
    e.linhas[5] = servicos.value(1).left(70);
    for (QString& l : e.linhas) l = l.left(70);
    return e;
}

vk::Gravacao gravaEtiquetasOS(const Contexto& ctx, const QString& estacao, int brancos, int quantidade, const EtiquetaOS& etiqueta)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        // The delete and the inserts run on the same transaction, so the new job replaces the
        // workstation's old rows in one commit.
        vk::db::Query q(m.mainDb, QStringLiteral("DELETE FROM ETIQUETAMRG WHERE ESTACAO_OS = :e"), {{QStringLiteral("e"), estacao}}, &m.mainTx);
        q.ExecSQL();
        vk::db::Query ins(m.mainDb,
                          QStringLiteral("INSERT INTO ETIQUETAMRG (LINHA1, LINHA2, LINHA3, LINHA4, LINHA5, LINHA6, CT_LIN, ESTACAO_OS) "
                                         "VALUES (:l1, :l2, :l3, :l4, :l5, :l6, :ct, :e)"),
                          {}, &m.mainTx);
        const EtiquetaOS branca = etiquetaBranca();
        // With brancos = 3 and quantidade = 2, rows 1 to 3 are blank and rows 4 and 5 carry the
        // label. CT_LIN starts at 1, and etiquetasDaEstacao sorts by it.
        for (int i = 0; i < brancos + quantidade; ++i) {
            const EtiquetaOS& e = i < brancos ? branca : etiqueta;
            ins.setParams({{QStringLiteral("l1"), valor(e.linhas[0])}, {QStringLiteral("l2"), valor(e.linhas[1])},
                           {QStringLiteral("l3"), valor(e.linhas[2])}, {QStringLiteral("l4"), valor(e.linhas[3])},
                           {QStringLiteral("l5"), valor(e.linhas[4])}, {QStringLiteral("l6"), valor(e.linhas[5])},
                           {QStringLiteral("ct"), i + 1}, {QStringLiteral("e"), estacao}});
            ins.ExecSQL();
        }
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(kNaoGravadas);
    }
}

QList<EtiquetaOS> etiquetasDaEstacao(TdtmAplicativo& m, const QString& estacao)
{
    QList<EtiquetaOS> l;
    vk::db::Query q(m.mainDb,
                    QStringLiteral("SELECT LINHA1, LINHA2, LINHA3, LINHA4, LINHA5, LINHA6 FROM ETIQUETAMRG WHERE ESTACAO_OS = :e ORDER BY CT_LIN"),
                    {{QStringLiteral("e"), estacao}}, &m.mainTx);
    for (q.Open(); !q.Eof(); q.Next()) {
        EtiquetaOS e;
        for (int i = 0; i < 6; ++i) e.linhas[i] = q.Fields(i).AsString();
        l << e;
    }
    q.Close();
    return l;
}

vk::report::Document folhaEtiquetasOS(const QList<EtiquetaOS>& rows, const QImage& logo)
{
    vk::report::Document d;
    d.title = QStringLiteral("Etiquetas OS");
    d.pageSizeMm = {210, 297};
    d.marginsMm = {10, 10, 10, 10};
    constexpr double largura = 92.9, altura = 55.0, entreColunas = 4.0;
    vk::report::FontSpec normal;
    normal.pointSize = 8;
    normal.family = QStringLiteral("Arial");
    vk::report::FontSpec negrito = normal;
    negrito.bold = true;
    for (int i = 0; i < rows.size(); ++i) {
        // The page is opened before the blank test, so ten blank rows still use up a whole sheet
        // and the labels after them keep their places.
        if (i % 10 == 0) d.addPage();
        const EtiquetaOS& e = rows[i];
        if (e.branca()) continue; // the position stays empty
        const int lugar = i % 10;
        const double x = 10 + (lugar % 2) * (largura + entreColunas);
        const double y = 10 + (lugar / 2) * altura;
        if (!logo.isNull()) d.addPicture(QRectF(x + 2, y + 2, 20, 12), logo);
        // The caption takes 18 mm from x + 24, clear of the logo, and the value runs from x + 42
        // to 2 mm before the label's right edge. The last argument of the value box turns on
        // shrinking to the width.
        auto campo = [&](double linha, const QString& rotulo, const QString& texto, bool emNegrito = false) {
            d.addTextBox(QRectF(x + 24, y + linha, 18, 4.5), rotulo, emNegrito ? negrito : normal);
            d.addTextBox(QRectF(x + 42, y + linha, largura - 44, 4.5), texto, emNegrito ? negrito : normal, vk::report::Align::Left, true);
        };
        campo(3, QStringLiteral("OS - Data:"), e.linhas[0], true);
        campo(8, QStringLiteral("Cliente:"), e.linhas[1]);
        campo(13, QStringLiteral("Tel.:"), e.linhas[2]);
        campo(18, QStringLiteral("S/N:"), e.linhas[3]);
        d.addTextBox(QRectF(x + 2, y + 25, largura - 4, 4.5), QStringLiteral("G: (  ) AP: (  ) BACKUP: (  )  LU: (  )  FA: (  )  PRONTO: (  )"), normal);
        d.addTextBox(QRectF(x + 2, y + 31, largura - 4, 4.5), QStringLiteral("CABO: (  ) CARREGADOR: (  ) MALETA: (  )  RETIRA: (   )"), normal);
        d.addTextBox(QRectF(x + 2, y + 38, 10, 4.5), QStringLiteral("Def.:"), normal);
        // 70 characters: the font shrinks to the label's width rather than wrap.
        d.addTextBox(QRectF(x + 12, y + 38, largura - 14, 4.5), e.linhas[4], normal, vk::report::Align::Left, true);
        d.addTextBox(QRectF(x + 12, y + 43, largura - 14, 4.5), e.linhas[5], normal, vk::report::Align::Left, true);
    }
    if (d.pages.empty()) d.addPage(); // nothing to print: an empty sheet
    return d;
}

} // namespace vk::os
