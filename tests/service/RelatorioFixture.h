#pragma once
// The workshop's printed reports on the service order databases: the report printer they draw
// on, the preview's dialogs, and the pages read back as text at their columns, to compare with
// lines written by hand from the reports' column tables.
#include "OrdemFixture.h"

#include <core/frmRdp.h>
#include <tests/support/ScriptedDialogs.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace vk::test {

// A line written by hand: texts placed at their columns ("e" from the column, "d" ending
// there); read as text without trailing blanks, as the pages are.
struct Linha {
    QString t;
    Linha& e(int coluna, const QString& texto)
    {
        if (t.size() < coluna - 1 + texto.size()) t = t.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        t.replace(coluna - 1, texto.size(), texto);
        return *this;
    }
    Linha& d(int coluna, const QString& texto) { return e(coluna - int(texto.size()) + 1, texto); }
    operator QString() const
    {
        QString s = t;
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    }
};

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class RelatorioFixture : public OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        OrdemFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        return c;
    }
    // The pages as text, each text at its grid column (the page pitch) on its line; lines without
    // trailing blanks, index 0 for line 1.
    QList<QStringList> paginas()
    {
        const vk::report::Document& d = rdp.documento();
        QList<QStringList> p;
        for (const vk::report::Page& pagina : d.pages) {
            QStringList l(66);
            for (const auto& it : pagina.items) {
                const auto* t = std::get_if<vk::report::TextItem>(&it);
                if (!t || t->line < 1 || t->line > 66) continue;
                const int coluna = qRound(vk::report::Document::gridLeftInch(*t) * d.grid.cpi) + 1;
                Linha x{l[t->line - 1]};
                x.e(qMax(1, coluna), t->text);
                l[t->line - 1] = x;
            }
            p << l;
        }
        return p;
    }
    // The lines of `esperado` from line `primeira` (1 for the first) of a page.
    void confere(const QStringList& pagina, int primeira, const QStringList& esperado)
    {
        for (int i = 0; i < esperado.size(); ++i)
            EXPECT_EQ(pagina[primeira - 1 + i], esperado[i]) << "line " << primeira + i << "\n[" << pagina[primeira - 1 + i].toStdString() << "]\n["
                                                             << esperado[i].toStdString() << "]";
    }
    TfrmRdp rdp;
    ScriptedDialogs dialogs;
};

} // namespace vk::test
