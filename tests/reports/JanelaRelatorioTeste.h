#pragma once
// A report window's runs as the tests drive them: the pages of its preview, the cells of the
// sheet it writes, and the lines of a run's pages under the title block's rule.
#include "tests/support/PaginasRelatorio.h"
#include "tests/support/ReportFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmRdp.h>
#include <reports/common/JanelaRelatorio.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vk::test {

// The pages "Imprimir" shows in the preview (closed at once).
inline QList<QStringList> imprimeJanela(ScriptedDialogs& dialogs, const TfrmRdp& rdp, JanelaRelatorio& w)
{
    QList<QStringList> r;
    dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
    w.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    return r;
}

// The cells of the sheet "Excel" writes to `arquivo`.
inline QMap<QString, QString> planilhaJanela(ScriptedDialogs& dialogs, JanelaRelatorio& w, const QString& arquivo)
{
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    w.btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    return sheetCells(arquivo);
}

// Row n of a sheet, its first `colunas` cells.
inline QStringList linhaPlanilha(const QMap<QString, QString>& c, int n, int colunas)
{
    QStringList r;
    for (int i = 0; i < colunas; ++i)
        r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
    return r;
}

// The lines of a run's pages under the title block's rule, without the blank ones and the
// footer.
inline QStringList corpoRelatorio(const QList<QStringList>& paginas)
{
    QStringList r;
    for (const QStringList& p : paginas) {
        qsizetype i = 5;
        while (i < p.size() && !(p[i].size() >= 80 && p[i].count(QLatin1Char('-')) == p[i].size()))
            ++i;
        for (const QString& l : p.mid(i + 1, 61 - i))
            if (!l.isEmpty())
                r << l;
    }
    return r;
}

// A typed value refused before a run: its filter (or none) ticked, the text typed, the message
// that names it shown and nothing printed; the text and the filter put back after.
struct CasoRecusa {
    QCheckBox* filtro;
    QLineEdit* campo;
    const char* texto;
    const char* mensagem;
};
inline void recusaCada(ScriptedDialogs& dialogs, const TfrmRdp& rdp, JanelaRelatorio& w, std::initializer_list<CasoRecusa> casos)
{
    for (const CasoRecusa& c : casos) {
        const QString antes = c.campo->text();
        if (c.filtro)
            c.filtro->setChecked(true);
        c.campo->setText(QString::fromUtf8(c.texto));
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.texto;
        EXPECT_FALSE(rdp.aberto()) << c.texto;
        c.campo->setText(antes);
        if (c.filtro)
            c.filtro->setChecked(false);
    }
}

} // namespace vk::test
