#include "LinhaEfd.h"

#include "AuxiliaresEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

namespace vk::efd {

LinhaEfd::LinhaEfd(vk::sped::EscritorEfd& escritor, const QString& registro)
    : m_escritor(escritor), m_linha(escritor.ContaBloco(registro))
{
    ++escritor.contador(registro.left(1));
}

LinhaEfd& LinhaEfd::txt(const QString& valor, int tamanho)
{
    m_linha += m_escritor.Separador + vk::sped::EscritorEfd::cp(valor, tamanho);
    return *this;
}

LinhaEfd& LinhaEfd::fixo(const QString& valor)
{
    m_linha += m_escritor.Separador + valor;
    return *this;
}

LinhaEfd& LinhaEfd::num(const vk::Decimal& valor)
{
    return fixo(vlr_sped(valor));
}

LinhaEfd& LinhaEfd::data(const QDate& valor)
{
    return fixo(dataDefinida(valor) ? valor.toString(QStringLiteral("ddMMyyyy")) : QString());
}

LinhaEfd& LinhaEfd::vazio(int quantos)
{
    for (int i = 0; i < quantos; ++i) m_linha += m_escritor.Separador;
    return *this;
}

void LinhaEfd::grava()
{
    m_escritor.EscreveLinha(m_linha + m_escritor.Separador);
}

bool dataDefinida(const QDate& data)
{
    return data.isValid() && data.year() >= 1900;
}

void abreConsulta(vk::db::Query& q, const QString& sql, const QVariantMap& valores)
{
    q.Close();
    q.setSql(sql);
    q.setParams(valores);
    q.Open();
}

QString cnpjSped(const QString& cnpj)
{
    return SoNumeros(cnpj).left(14);
}

QString cstSped(int cst)
{
    return PreencheZeros(cst, 2).left(2);
}

namespace {
bool todos(std::initializer_list<const QString*> campos)
{
    for (const QString* c : campos)
        if (c->trimmed().isEmpty()) return false;
    return true;
}
} // namespace

bool contaContribuicoesCompleta(const ParametrosEscrita& p)
{
    return todos({&p.Ctb_DATA_PC, &p.Ctb_NCC_Pc, &p.Ctb_TC_Pc, &p.Ctb_NC_Pc, &p.Ctb_CC_Pc, &p.Ctb_NmC_Pc});
}

bool contaInventarioCompleta(const ParametrosEscrita& p)
{
    return todos({&p.Ctb_NCC, &p.Ctb_TC, &p.Ctb_NC, &p.Ctb_CC, &p.Ctb_NmC});
}

QString contaSped(const vk::sped::EscritorEfd& escritor)
{
    return contaContribuicoesCompleta(escritor.parametros) ? vk::sped::EscritorEfd::cp(escritor.parametros.Ctb_CC_Pc.trimmed(), 255) : QString();
}

bool leiauteDesde(const vk::sped::EscritorEfd& escritor, const char* versao)
{
    const QString v = escritor.estado.codVer.trimmed();
    return v.isEmpty() || v.toInt() >= QString::fromLatin1(versao).toInt();
}

} // namespace vk::efd
