#include "TextoOrdem.h"

#include <core/frmRdp.h>

#include <QRegularExpression>

namespace vk::os {

namespace {

const QString kE = QStringLiteral("E");

QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
QString data(const QVariantMap& m, const char* c)
{
    const QDate d = m.value(QLatin1String(c)).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

struct Texto {
    TfrmRdp& r;
    int ultima = 63;
    QString continuacao;
    int linha = 4;
    // The next n lines past the last body line: the closing rule and the header again.
    void TestaEnd(int n)
    {
        if (linha + n <= ultima) return;
        r.RDPRodape();
        r.RDPCabecalho_U(continuacao);
        linha = 4;
    }
    void campo(int coluna, const QString& t) { r.RDPAjustaLinha(coluna, t, kE); }
    void imprime() { r.RDPPrintAjuste(linha++); }
    void direto(int coluna, const QString& t) { r.RDPLinha(linha++, coluna, false, kE, t); }
};

QStringList linhasDe(const QString& texto)
{
    QStringList l = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

} // namespace

void imprimeAutorizacaoTexto(TfrmRdp& r, const DadosRecibo& d, bool meiaFolha, const QDate& hoje)
{
    const QVariantMap& o = d.ordem;
    const QVariantMap& c = d.cliente;
    r.RDPAbrir(true, 6, 135, 1, meiaFolha ? 33 : 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Texto t{r, meiaFolha ? 30 : 63};
    t.continuacao = d.mecanica ? QStringLiteral("A U T O R I Z A C A O  D O  M E C A N I C O")
                               : QStringLiteral("A U T O R I Z A C A O  D O  T E C N I C O");
    r.RDPCabecalho_U(d.mecanica ? QStringLiteral("A U T O R I Z A C A O   D O   M E C A N I C O")
                                : QStringLiteral("A U T O R I Z A C A O   D O   T E C N I C O"));
    t.linha = 4;
    t.TestaEnd(6);
    t.campo(1, QStringLiteral("Ordem: ") + txt(o, "COD_ORD") + QStringLiteral(" - ") + txt(o, "DES_ORD"));
    if (!txt(o, "COD_FICHA").isEmpty()) t.campo(62, QStringLiteral("Ficha: ") + txt(o, "COD_FICHA"));
    t.imprime();
    t.campo(1, QStringLiteral("Cliente: ") + txt(c, "CODIGO") + QStringLiteral(" - ") + txt(c, "NOME"));
    t.imprime();
    t.campo(1, QStringLiteral("Endereco: ") + txt(c, "ENDERECO") + QStringLiteral(" - ") + txt(c, "BAIRRO"));
    t.imprime();
    t.campo(1, QStringLiteral("Cidade: ") + txt(c, "CIDADE"));
    t.campo(35, QStringLiteral("Fone: ") + txt(c, "FONE1") + QLatin1Char('-') + txt(c, "CELULAR"));
    if (!data(o, "DATA_ORD").isEmpty()) t.campo(60, QStringLiteral("Data: ") + data(o, "DATA_ORD") + QStringLiteral(" / ") + txt(o, "HORA_ABE"));
    t.imprime();
    if (d.mecanica) {
        t.campo(1, QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"));
        t.campo(30, QStringLiteral("Placa: ") + txt(o, "PLA_VEI"));
        t.campo(47, QStringLiteral("Km: ") + txt(o, "KM_VEI"));
        t.campo(61, QStringLiteral("Frota: ") + txt(o, "FROTA_VEI"));
        t.imprime();
    } else {
        t.campo(1, QStringLiteral("Produto: ") + txt(o, "NOM_VEI"));
        t.campo(30, QStringLiteral("Marca: ") + txt(o, "MARCA"));
        t.campo(47, QStringLiteral("Modelo: ") + txt(o, "MODELO"));
        t.campo(61, QString::fromUtf8("N. série: ") + txt(o, "NRO_SERIE"));
        t.imprime();
        t.campo(1, (QStringLiteral("Revendedor: ") + d.revendedor).left(30));
        t.campo(50, (QStringLiteral("Nota: ") + d.notaCompra).left(20));
        t.campo(65, QStringLiteral("Compra: ") + d.dataCompra);
        t.imprime();
    }
    ++t.linha; // a blank line
    t.direto(5, QStringLiteral("Servicos a fazer"));
    t.direto(5, QStringLiteral("----------------"));
    for (const QString& l : linhasDe(o.value(QStringLiteral("DES_SER")).toString())) {
        t.TestaEnd(1);
        t.direto(1, l);
    }
    r.RDPFechar();
}

} // namespace vk::os
