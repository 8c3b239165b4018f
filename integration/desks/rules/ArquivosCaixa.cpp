#include "ArquivosCaixa.h"

#include "base/Windows1252.h"
#include "base/frmfuncvkq.h"
#include "platform/os/Drives.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vk::caixas {

QString CampoFixo(const QString& valor, int largura) { return valor.left(largura).leftJustified(largura, QLatin1Char(' ')); }

QString EmCentavos(const vk::Decimal& valor)
{
    return ArredondaCasas(0, valor * vk::Decimal::fromUnits(100, 0)).round(0).toString();
}

vk::Decimal PrecoDoCaixa(const ProdutoCaixa& p, const QDate& hoje)
{
    if (p.vlrPromo.sign() <= 0) return p.vlrVen;
    if (p.ctrlPerPromo != QLatin1String("T")) return p.vlrPromo;
    const bool dentro = p.iniPromo.isValid() && p.fimPromo.isValid() && hoje >= p.iniPromo && hoje <= p.fimPromo;
    return dentro ? p.vlrPromo : p.vlrVen;
}

bool ProdutoVaiAoCaixa(const ProdutoCaixa& p, bool enviaSemValor) { return enviaSemValor || p.vlrVen.sign() > 0; }

namespace {
QString campo(const QString& v, int largura) { return CampoFixo(v, largura) + QLatin1Char('#'); }
} // namespace

QString LinhaMercadoria(const ProdutoCaixa& p, const QDate& hoje)
{
    return campo(p.codBar, 30) + campo(p.apeCup, 30) + campo(p.uniMer, 2) + campo(p.icmProg, 2) +
           campo(EmCentavos(PrecoDoCaixa(p, hoje)), 20) + campo(QString::number(p.codRed), 10) + campo(p.foto, 15);
}

QString LinhaCliente(const ClienteCaixa& c)
{
    const auto centavos = [](const QString& ponto) {
        return EmCentavos(vk::Decimal::fromString(ponto).value_or(vk::Decimal()));
    };
    return campo(QString::number(c.codigo), 5) + campo(c.nome, 40) + campo(c.documento(), 20) + campo(c.endereco, 40) +
           campo(c.cidade, 40) + campo(EmCentavos(c.limite), 15) + campo(centavos(c.total), 15) + campo(c.credito.left(1), 1);
}

QString LinhaSenhaCli(const ClienteCaixa& c, bool comCartao)
{
    const QString codigo = QString::number(c.codigo).right(7).rightJustified(7, QLatin1Char(' '));
    QString linha = codigo + QLatin1Char('#') + CampoFixo(c.empresa, 10) + QLatin1Char('#') + c.vencido + QLatin1Char('#') +
                    c.rendaC.normalized().toString() + QLatin1Char('#');
    if (comCartao) linha += c.nroCartao + QLatin1Char('#');
    return linha;
}

QString LinhaImpostoMer(int codRed, const vk::Decimal& impostoAproximado)
{
    return QString::number(codRed) + QLatin1Char('#') + impostoAproximado.normalized().toString() + QLatin1Char('#');
}

namespace {
QString cidadeFone(const EmpresaCaixa& e) { return e.cidadeUf + QStringLiteral(" / ") + e.fone1; }
QString cnpjIe(const EmpresaCaixa& e) { return QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral(" / IE: ") + e.ie; }
} // namespace

QStringList LinhasCabecalho(const EmpresaCaixa& e) { return {e.nome, e.endereco, cidadeFone(e), cnpjIe(e)}; }

QStringList LinhasConfigFrente(const EmpresaCaixa& e, const OpcoesFrente& o)
{
    bool ok = false;
    const int tam = o.tamCodBarBal.trimmed().toInt(&ok);
    const QString etiqueta = ok && tam >= 4 && tam <= 6 ? QString::number(tam) : QStringLiteral("4");
    const auto simNao = [](bool b) { return b ? QStringLiteral("SIM") : QStringLiteral("NAO"); };
    return {QStringLiteral("[Config]"),
            QStringLiteral("nome_da_empresa=") + e.nome,
            QStringLiteral("endereco_da_empresa=") + e.endereco,
            QStringLiteral("cidade_uf_da_empresa=") + cidadeFone(e),
            QStringLiteral("cnpj_ie_da_empresa=") + cnpjIe(e),
            QStringLiteral("Pos_etiqueta_balanca=") + etiqueta,
            QStringLiteral("Cartao_fidelidade=") + simNao(o.cartaoFidelidade),
            QStringLiteral("TemValorAcimade=") + simNao(o.informarDadosCliente),
            QStringLiteral("ValorAcimade=") +
                (o.informarDadosCliente ? QStringLiteral("0") + o.valorAcimaDe.normalized().toString() : QStringLiteral("0")),
            QStringLiteral("path_vorlen=") + o.caminhoBanco};
}

bool GravaTextoCaixa(const QString& pasta, const QString& nome, const QStringList& linhas, QString* erro, bool soDono)
{
    // A file of the same name in another case keeps its spelling (the desk side is Windows).
    QString destino = QDir(pasta).filePath(nome);
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden))
        if (f.fileName().compare(nome, Qt::CaseInsensitive) == 0) { destino = f.filePath(); break; }
    QByteArray bytes;
    bool fora = false;
    for (const QString& l : linhas) {
        const std::optional<QByteArray> linha = vk::texto::emWindows1252(l);
        fora = fora || !linha;
        bytes += linha.value_or(QByteArray());
        bytes += "\r\n";
    }
    if (fora) {
        if (erro) *erro = QStringLiteral("O arquivo %1 tem um caractere fora da página de código do caixa.").arg(nome);
        return false;
    }
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(nome, pasta);
        return false;
    }
    if (soDono) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    if (!f.commit()) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(nome, pasta);
        return false;
    }
    return true;
}

QString PastaDoCaixa(const QString& valor)
{
    if (valor.trimmed().isEmpty()) return {};
    QString local = vk::os::localPath(IncluiBarra(valor.trimmed()));
    if (!local.endsWith(QLatin1Char('/'))) local += QLatin1Char('/');
    return local;
}

} // namespace vk::caixas
