# qvorKnobscatter08-v2.1-ffgl21-x64: FFGL 2.1 build with 8 float parameters.
set(VARIANT_BUILD 21)
set(VARIANT_PARAM_COUNT 8)
set(VARIANT_DELIVERABLE "qvorKnobscatter08-v2.1-ffgl21-x64")
set(VARIANT_PLUGIN_NAME "_Knobscatter08")
set(VARIANT_PLUGIN_ID "_K08")
set(VARIANT_DESCRIPTION "Dummy plugin with 8 parameters")
