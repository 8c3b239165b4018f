// The receipt drawn on screen as it grows, in the manner of a printed coupon, in a read-only
// multi-line box owned by the selling screen.
#include "PainelCupom.h"

#include <base/frmfuncvkq.h>
#include <data/Contexto.h>
#include <data/dtmGerencia.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QPalette>
#include <QPlainTextEdit>

namespace {

// The widest run (from 90 characters down to 2) of the repeated text before `texto` that still
// fits the box, less 30 pixels; one repetition when none fits.
QString maiorQueCabe(const QPlainTextEdit& memo, QChar preenche, const QString& texto)
{
    const QFontMetrics medida(memo.font()); // the width the box's own font gives the line
    const int limite = memo.width() - 30;
    for (int n = 90; n >= 2; --n) {
        const QString linha = QString(n, preenche) + texto;
        if (medida.horizontalAdvance(linha) < limite) return linha;
    }
    return QString(1, preenche) + texto;
}

QString centrado(const QString& texto)
{
    // Centred for a 66-character line; the 1.4 widens blanks to the font's letters.
    const int d = 66 - int(texto.size());
    const int brancos = d > 0 ? ParteInteira(ArredondaCasas(0, d / 2.0 * 1.4)) : 0;
    return QString(brancos, QLatin1Char(' ')) + texto;
}

void adiciona(QPlainTextEdit& memo, const QString& linha)
{
    memo.appendPlainText(linha);
    memo.repaint();
}

QString campoEmpresa(TdtmGerencia* gerencia, const char* nome)
{
    if (!gerencia || !gerencia->tblEmpresa.Active() || gerencia->tblEmpresa.IsEmpty()) return {};
    return gerencia->tblEmpresa.FieldByName(QLatin1String(nome)).AsString();
}

} // namespace

void painelNfce(const Contexto& ctx, const QString& comando, const QString& texto, QPlainTextEdit* memo)
{
    if (!memo) return;
    const QString c = comando.toLower();
    if (c == QLatin1String("clear")) {
        QPalette p = memo->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 223));
        memo->setPalette(p);
        memo->setReadOnly(true);
        memo->clear();
    } else if (c == QLatin1String("desativa")) {
        memo->hide();
    } else if (c == QLatin1String("print_e")) {
        adiciona(*memo, texto);
    } else if (c == QLatin1String("print_c")) {
        adiciona(*memo, centrado(texto));
    } else if (c == QLatin1String("print_d")) {
        adiciona(*memo, maiorQueCabe(*memo, QLatin1Char(' '), texto));
    } else if (c == QLatin1String("print_l")) {
        adiciona(*memo, maiorQueCabe(*memo, QLatin1Char('-'), QString()));
    } else if (c == QLatin1String("cabecalho")) {
        const QDateTime agora = QDateTime::currentDateTime();
        TdtmGerencia* const empresa = ctx.atual(&Contexto::gerencia);
        adiciona(*memo, centrado(campoEmpresa(empresa, "NOME")));
        adiciona(*memo, centrado(campoEmpresa(empresa, "ENDERECO")));
        adiciona(*memo, centrado(campoEmpresa(empresa, "CIDADEUF") + QStringLiteral("  Fone: ") + campoEmpresa(empresa, "FONE1")));
        adiciona(*memo, centrado(QStringLiteral("Cnpj: ") + campoEmpresa(empresa, "CNPJ") + QStringLiteral("  IE: ") + campoEmpresa(empresa, "IE")));
        adiciona(*memo, maiorQueCabe(*memo, QLatin1Char(' '),
                                     QStringLiteral("Data: ") + agora.toString(QStringLiteral("dd/MM/yyyy")) +
                                         QStringLiteral("   ") + agora.toString(QStringLiteral("HH:mm"))));
        adiciona(*memo, maiorQueCabe(*memo, QLatin1Char('-'), QString()));
        adiciona(*memo, QString::fromUtf8("Codigo   Descrição         Quantidade   Unitário   Sub-total"));
        adiciona(*memo, maiorQueCabe(*memo, QLatin1Char('-'), QString()));
    }
}
